#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/render/RenderBackend.h"

namespace platform {

// The scene's one directional light and the ambient term (the render data has no light).
struct GlLighting {
  Vector3 direction{0.35f, -0.8f, 0.5f};  // world, the way the light travels; normalised on use
  Color color{0.75f, 0.75f, 0.72f, 1};    // added times max(0, n · −direction)
  Color ambient{0.35f, 0.36f, 0.4f, 1};   // added everywhere
};

// How the picture is made; read every frame.
struct GlQuality {
  // Multisampling of the scene (anti-aliasing); 1: off. Clamped to the driver's maximum. The
  // constructor sets 1 on a software rasteriser (llvmpipe, softpipe, SwiftShader), which pays for
  // every sample on the CPU (3× the frame time in the render bench).
  int samples = 4;
  bool shadows = true;  // ground shadows of the casters, along GlLighting::direction
  Color shadowColor{0.06f, 0.08f, 0.1f, 0.4f};  // blended over the ground once, however shadows overlap
};

// What the last frame drew.
struct GlFrameStats {
  int meshes = 0;       // mesh renderers drawn (opaque and transparent)
  int transparent = 0;  // of those, blended (alpha < 1)
  int shadows = 0;      // casters whose shadow was drawn
  int samples = 0;      // samples per pixel of the scene (0 when drawn straight to the window)
  int particles = 0;
  int images = 0;
  float saturation = 0;  // applied by the colour-adjustment pass
};

// OpenGL 3.3 core renderer. Each frame, at the screen's size (Screen::width × height pixels):
//  1. The main camera's view (Camera::WorldToCameraMatrix, the one z-forward conversion, and
//     ProjectionMatrix) into an off-screen target cleared to the camera's background colour;
//     without a main camera the picture is black.
//  2. Mesh renderers (enabled, on active objects, with a material and a mesh), flat-shaded with
//     GlLighting. Colour: "_BaseColor" (white when unset); opacity: its alpha times "_Alpha"
//     (1 when unset), both through Renderer::Resolve*, so a property block overrides the
//     material. Fully opaque meshes first; the others are alpha-blended after them, farthest
//     first, each with a depth pre-pass of its own so only its nearest surface is blended.
//     Ground shadows come between the two: every caster (Renderer::castShadows, not a receiver)
//     flattened along the light onto the top plane of the highest opaque receiver
//     (Renderer::receiveShadows, a flat floor) and blended once in GlQuality::shadowColor, only
//     where that receiver is seen (a stencil), so overlapping shadows do not darken twice and
//     none hangs off the floor's edge.
//  3. Particles of enabled ParticleEffects as small lit cubes of the effect's size, blended.
//     With GlQuality::samples > 1 all of the above is multisampled and resolved before the next step.
//  4. The colour-adjustment pass to the window: saturation of PostProcessVolume::Current (its
//     ColorAdjustments when active and overridden, times the volume's weight), as a lerp from
//     the pixel's luminance (Rec. 709 weights): −100 grey, 0 unchanged, +100 doubled.
//  5. UI images (enabled, on active objects) in creation order, alpha-blended, at Image::Rect,
//     their sprite (white without one) times their colour.
// Faces are drawn from both sides (no culling) and a face seen from behind is lit as its other
// side, so a mesh's winding does not change the picture.
// Uses only calls and shaders that OpenGL ES 3.0 also has.
// Needs a current GL 3.3 core context for its whole life; the constructor throws
// std::runtime_error when the shaders do not build. Render never throws and allocates nothing once
// its lists have grown to the scene. GL errors are logged (the first ten): reading them waits for
// the GPU, in a browser a round trip to its GPU process, so a release build reads them only in
// frames that wait anyway (the first, and one that remade the off-screen target: a resize) and a
// debug build in every frame; CheckErrors() reads them at any other time.
class GlRenderBackend : public RenderBackend {
 public:
  // `assetRoot`: where "UI/<name>.png" sprites are read from (the Assets/Resources folder).
  explicit GlRenderBackend(std::filesystem::path assetRoot);
  ~GlRenderBackend() override;

  void Render(Scene& scene) override;
  // Logs the GL errors raised since the last check.
  void CheckErrors();

  // The window's picture after the last Render, RGBA8, top row first (as PNG files store it).
  void ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

  GlLighting lighting;
  GlQuality quality;
  const GlFrameStats& LastFrame() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  GlFrameStats stats_{};
};

// Writes RGBA8 pixels (top row first) as a PNG; false with `error` naming the file on failure.
bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width, int height,
              std::string& error);

}  // namespace platform
