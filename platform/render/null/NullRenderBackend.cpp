/*
 * Tallies what a scene would draw, walking its mesh renderers, images and particle effects and
 * then the post-process settings. The counts gather in a fresh local record that replaces last_ at
 * the end, so nothing carries over between frames.
 */
#include "platform/render/null/NullRenderBackend.h"

#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Scene.h"

namespace platform {

void NullRenderBackend::Render(Scene& scene) {
  RenderStats s;
  s.hasCamera = Camera::Main(scene) != nullptr;
  scene.ForEachObjectOfType<MeshRenderer>([&s](const MeshRenderer& r) {
    if (!r.Enabled() || !r.GetMaterial()) return;
    const MeshFilter* f = r.Filter();
    // Three indices make a triangle, so 36 count as 12; a mesh with none does not count as a
    // renderer either.
    if (!f || !f->GetMesh() || f->GetMesh()->Triangles().empty()) return;
    ++s.renderers;
    s.triangles += static_cast<int>(f->GetMesh()->Triangles().size() / 3);
  });
  scene.ForEachObjectOfType<ui::Image>([&s](const ui::Image& i) { s.images += i.Enabled() ? 1 : 0; });
  scene.ForEachObjectOfType<ParticleEffect>([&s](const ParticleEffect& p) {
    if (p.Enabled()) s.particles += static_cast<int>(p.Particles().size());
  });
  // Saturation stays 0 unless a volume, its profile and an active, overriding adjustment are all
  // found.
  if (const PostProcessVolume* v = PostProcessVolume::Current(scene))
    if (const VolumeProfile* profile = v->ActiveProfile())
      if (const auto* ca = profile->TryGet<ColorAdjustments>(); ca && ca->active && ca->saturation.overrideState)
        s.saturation = ca->saturation.value();
  last_ = s;
  ++frames_;
}

}  // namespace platform
