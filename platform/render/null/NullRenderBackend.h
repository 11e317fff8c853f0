#pragma once
#include <cstdint>

#include "platform/render/RenderBackend.h"

namespace platform {

// What a frame would have drawn; the null backend's whole output.
struct RenderStats {
  bool hasCamera = false;
  int renderers = 0;    // enabled renderers on active objects with a material and a non-empty mesh
  int triangles = 0;    // of those renderers
  int images = 0;       // enabled UI images on active objects
  int particles = 0;    // live particles
  float saturation = 0; // colour-adjustment saturation that would be applied (0: none)
};

// Headless runs: draws nothing, counts what it would have drawn.
class NullRenderBackend : public RenderBackend {
 public:
  void Render(Scene& scene) override;
  int64_t FramesRendered() const { return frames_; }
  const RenderStats& LastFrame() const { return last_; }

 private:
  int64_t frames_ = 0;
  RenderStats last_{};
};

}  // namespace platform
