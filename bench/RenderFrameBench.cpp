// One frame of the GL renderer: 30 flat-shaded cylinders (3 of them faded through _Alpha) over a
// ground disc that takes their shadows, the saturation pass and one UI image, at 1280 × 720,
// finished with glFinish so the rasteriser's work is inside the measured time.
// Arguments: samples per pixel (1: no anti-aliasing), ground shadows (0/1), and the window's
// width and height (1280 × 720, and the game's 540 × 960 portrait window).
// Run: build/<dir>/bench/render_bench
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "platform/app/PlayerLoop.h"
#include "platform/app/desktop/WindowedDriver.h"
#include "platform/geometry/Primitives.h"
#include "platform/input/PointerTracker.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/PropertyId.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Scene.h"

using namespace platform;

namespace {

void BM_RenderFrame30Meshes(benchmark::State& state) {
  Scene scene;
  PlayerLoop loop(scene);
  WindowSettings settings;
  settings.width = static_cast<int>(state.range(2));
  settings.height = static_cast<int>(state.range(3));
  settings.vsync = false;
  WindowedDriver driver(settings);
  PointerTracker pointers;
  std::string error;
  if (!driver.OpenWindow(loop, BAMBOO_ASSET_ROOT, pointers, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  SceneObject& cam = scene.CreateObject("Main Camera");
  cam.transform().SetPosition({0, 2, -9});
  cam.transform().SetRotation(Quaternion::LookRotation(Vector3{0, -2, 9}.Normalized()));
  cam.AddComponent<Camera>().isMain = true;
  const int baseColor = Shader::PropertyToID("_BaseColor"), alpha = Shader::PropertyToID("_Alpha");
  SceneObject& ground = scene.CreateObject("Ground");
  ground.transform().SetPosition({0, -1.8f, 1});
  ground.AddComponent<MeshFilter>().SetMesh(MakeCylinder(64, 6, 0.2f));
  auto groundMaterial = std::make_shared<Material>("Lit");
  groundMaterial->SetColor(baseColor, Color{0.5f, 0.6f, 0.3f, 1});
  auto& groundRenderer = ground.AddComponent<MeshRenderer>();
  groundRenderer.SetMaterial(groundMaterial);
  groundRenderer.receiveShadows = true;
  auto mesh = MakeCylinder(32, 0.25f, 1.2f);  // the size of a fighter's segment, a little rounder
  for (int i = 0; i < 30; ++i) {
    SceneObject& o = scene.CreateObject("Segment");
    o.transform().SetPosition({static_cast<float>(i % 6) - 2.5f, static_cast<float>(i / 6) * 0.5f - 1, static_cast<float>(i % 5) * 0.4f});
    o.transform().SetRotation(Quaternion::AngleAxis(static_cast<float>(i) * 17.0f, Vector3{1, 0.3f, 0}.Normalized()));
    o.AddComponent<MeshFilter>().SetMesh(mesh);
    auto m = std::make_shared<Material>("Lit");
    m->SetColor(baseColor, Color::HSVToRGB(static_cast<float>(i) / 30.0f, 0.7f, 0.9f));
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetMaterial(m);
    if (i % 10 == 9) {
      MaterialPropertyBlock block;
      block.SetFloat(alpha, 0.4f);
      r.SetPropertyBlock(block);
    }
  }
  SceneObject& v = scene.CreateObject("Global Volume");
  auto profile = std::make_shared<VolumeProfile>();
  auto& ca = profile->Add<ColorAdjustments>();
  ca.saturation.overrideState = true;
  ca.saturation.SetValue(-40);
  v.AddComponent<PostProcessVolume>().SetSharedProfile(profile);
  auto& img = scene.CreateObject("Overlay").AddComponent<ui::Image>();
  img.sprite = "UI/LevelComplete";
  img.size = {512, 256};

  GlRenderBackend& renderer = driver.Renderer();
  renderer.quality.samples = static_cast<int>(state.range(0));
  renderer.quality.shadows = state.range(1) != 0;
  renderer.Render(scene);  // uploads the mesh and the sprite outside the measured frames
  glFinish();
  for (auto _ : state) {
    renderer.Render(scene);
    glFinish();
  }
  state.SetLabel(driver.VideoDriver() + ", " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  state.counters["meshes"] = renderer.LastFrame().meshes;
  state.counters["samples"] = renderer.LastFrame().samples;
  state.counters["shadows"] = renderer.LastFrame().shadows;
}
BENCHMARK(BM_RenderFrame30Meshes)
    ->ArgNames({"samples", "shadows", "w", "h"})
    ->Args({1, 0, 1280, 720})
    ->Args({4, 0, 1280, 720})
    ->Args({1, 1, 1280, 720})
    ->Args({2, 1, 1280, 720})
    ->Args({4, 1, 1280, 720})
    ->Args({1, 0, 540, 960})
    ->Args({4, 1, 540, 960})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
