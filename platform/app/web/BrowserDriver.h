#pragma once
#include <memory>
#include <string>

#include "platform/app/Driver.h"

namespace platform {

class GlRenderBackend;

// The run in a browser page: SDL2's own emscripten backend on the page's canvas (Module.canvas,
// sized by the page's CSS; the drawing buffer is that size times RenderScale's pixel ratio: the
// device's, at most 2, lowered while frames run long), a WebGL 2 (OpenGL ES 3.0) context and the
// GL renderer, the real clock, the browser's audio output (emscripten's OpenAL; lifecycle.js
// starts it at the first gesture the browser accepts and suspends it out of sight), and the mouse
// (pointer id −1) and touch fingers reported to the run's pointer tracker as on the desktop. A
// page offers no quit (Application::QuitOffered() is false).
//
// The page owns the main loop: Run() hands frames to requestAnimationFrame
// (emscripten_set_main_loop) and returns at once. Each callback: SDL events, then one PlayerLoop
// frame when FramePacer says so (every callback of a display at the target rate, a faster one
// thinned to it), with frame times cut to kMaxFrameSeconds (a hidden tab stops callbacks; its
// return must not fling the physics); the first frame is one target period long, whenever it
// comes (the time the page took to start is no game time: it would be spent on physics ticks
// before anything is on screen). The page going out of sight (bamboo_page_hidden, from
// lifecycle.js) releases held pointers and reports a focus loss: the game pauses. The run ends
// after --frames frames or Application::Quit(): the main loop is cancelled and the finish callback
// runs, once. The screen size and the refresh rate SDL knows are reported to Screen and kept up to date.
class BrowserDriver : public Driver {
 public:
  static constexpr double kMaxFrameSeconds = 1.0 / 3.0;

  BrowserDriver();
  ~BrowserDriver() override;
  BrowserDriver(const BrowserDriver&) = delete;
  BrowserDriver& operator=(const BrowserDriver&) = delete;

  bool Open(RunContext& context, PointerTracker& pointers, std::string& error) override;
  int Run(RunContext& context, FinishFunction finish) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
