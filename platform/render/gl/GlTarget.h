#pragma once
#include "platform/render/gl/GlApi.h"

namespace platform::gl {

// The off-screen picture the scene is drawn into before the colour-adjustment pass: an RGBA8
// colour texture, resized to the screen on demand. With more than one sample the scene is drawn
// into multisampled colour and depth-stencil buffers and Resolve() blits them into the texture
// (glBlitFramebuffer, the OpenGL ES 3.0 way); with one sample the texture itself is drawn into,
// with a depth-stencil buffer of its own. The stencil keeps ground shadows on the ground.
class Target {
 public:
  Target() = default;
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  // Makes sure the target is width × height pixels with `samples` samples (clamped to the
  // driver's GL_MAX_SAMPLES); a multisampled target the driver refuses falls back to one sample.
  // False if even that framebuffer is refused.
  bool Ensure(int width, int height, int samples);
  // Where the scene is drawn.
  GLuint framebuffer() const { return drawFbo_ ? drawFbo_ : fbo_; }
  // Copies the multisampled picture into texture(); nothing to do with one sample.
  void Resolve() const;
  GLuint texture() const { return color_; }
  int samples() const { return samples_; }
  // The last Ensure made the buffers anew (its framebuffer-status check waited for the GPU).
  bool Rebuilt() const { return rebuilt_; }

 private:
  void Free();
  bool MakeMultisampled(int samples);

  GLuint fbo_ = 0, color_ = 0, depth_ = 0;                // resolved picture (and its depth at 1 sample)
  GLuint drawFbo_ = 0, drawColor_ = 0, drawDepth_ = 0;    // multisampled, when samples_ > 1
  int width_ = 0, height_ = 0, samples_ = 0, requested_ = 0;
  bool rebuilt_ = false;
};

}  // namespace platform::gl
