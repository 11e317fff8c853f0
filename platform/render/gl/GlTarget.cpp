/*
 * Keeps one off-screen framebuffer matched to the size and sample count asked for, rebuilding it
 * only when one of them changes. A frame calls Ensure, draws into framebuffer(), then calls
 * Resolve before sampling texture(), since multisampled drawing reaches the texture only through
 * that blit. A rebuild leaves framebuffer 0 bound, so framebuffer() has to be bound after Ensure.
 */
#include "platform/render/gl/GlTarget.h"

#include <algorithm>

namespace platform::gl {

Target::~Target() { Free(); }

// GL ignores the name 0, so buffers that were not made need no test. Zeroing fbo_ makes the next
// Ensure rebuild.
void Target::Free() {
  const GLuint fbos[2] = {fbo_, drawFbo_}, buffers[3] = {depth_, drawColor_, drawDepth_};
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(3, buffers);
  if (color_) glDeleteTextures(1, &color_);
  fbo_ = color_ = depth_ = drawFbo_ = drawColor_ = drawDepth_ = 0;
  width_ = height_ = samples_ = requested_ = 0;
}

bool Target::MakeMultisampled(int samples) {
  glGenRenderbuffers(1, &drawColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, drawColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
  glGenRenderbuffers(1, &drawDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, drawDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width_, height_);
  glGenFramebuffers(1, &drawFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, drawDepth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (complete) return true;
  // drawFbo_ must go back to 0, as framebuffer() and Resolve() choose their path by it.
  const GLuint buffers[2] = {drawColor_, drawDepth_};
  glDeleteFramebuffers(1, &drawFbo_);
  glDeleteRenderbuffers(2, buffers);
  drawFbo_ = drawColor_ = drawDepth_ = 0;
  return false;
}

bool Target::Ensure(int width, int height, int samples) {
  samples = std::max(1, samples);
  rebuilt_ = false;
  // Compared with the count asked for, not samples_: a request for 8 on a driver limited to 4
  // would otherwise differ, and rebuild, on every call.
  if (fbo_ && width == width_ && height == height_ && samples == requested_) return true;
  Free();
  rebuilt_ = true;
  width_ = width;
  height_ = height;
  requested_ = samples;
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  // Only level 0 is allocated, so the minifying filter must not use mipmaps, or the texture would
  // be incomplete.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Nearest: the pass maps texels to pixels one to one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples_ = std::min(samples, std::max(1, static_cast<int>(maxSamples)));
  if (samples_ > 1 && !MakeMultisampled(samples_)) samples_ = 1;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  // With multisampling fbo_ only receives the blit, so it needs no depth.
  if (samples_ == 1) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A zero width or height ends here too: an attachment without area is incomplete.
  if (!complete) {
    Free();
    return false;
  }
  return true;
}

void Target::Resolve() const {
  if (!drawFbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace platform::gl
