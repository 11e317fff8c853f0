#pragma once
#include "platform/render/gl/GlApi.h"

namespace platform::gl {

// The off-screen picture the scene is drawn into before the colour-adjustment pass: an RGBA8
// colour texture with a 24-bit depth buffer, resized to the screen on demand.
class Target {
 public:
  Target() = default;
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  // Makes sure the target is width × height pixels; false if the driver refuses the framebuffer.
  bool Ensure(int width, int height);
  GLuint framebuffer() const { return fbo_; }
  GLuint texture() const { return color_; }

 private:
  void Free();

  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace platform::gl
