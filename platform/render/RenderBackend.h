#pragma once

namespace platform {

class Scene;

// Draws one frame from the scene's render data (cameras, renderers, UI, the post-processing
// volume, particles). Called by the player loop's output step, once per frame; it only reads.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Render(Scene& scene) = 0;
};

}  // namespace platform
