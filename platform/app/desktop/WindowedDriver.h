#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Driver.h"

namespace platform {

class AudioDevice;
class GlRenderBackend;
class PlayerLoop;
class PointerTracker;

struct WindowSettings {
  int width = 540, height = 960;  // window size in screen units; portrait by default
  bool fullscreen = false;        // desktop full screen; F11 or Alt+Enter toggles at run time
  bool vsync = true;              // swap on the display's refresh (the frame limiter still applies)
  std::string title = "Bamboo Duel";
};

// The windowed run: an SDL2 window with an OpenGL 3.3 core context and the GL renderer, the real
// clock, the real audio output (missing: a warning, silence), and the mouse (pointer id −1,
// reported while a button is held or it is inside the window) and touch fingers (by their ids)
// reported to the run's pointer tracker, which the run's pointer step hands to the scene's event
// system. Each frame: events, one PlayerLoop frame (the renderer is its output step), swap, then
// the frame limiter to Screen::targetFrameRate(). Frame times longer than kMaxFrameSeconds are
// cut to it (a stall or a debugger stop must not fling the physics). While the window is
// minimised no frames run. The screen size (drawable pixels) and the display's refresh rate
// (numerator/1, or 0/0 when SDL does not know it) are reported to Screen and kept up to date.
// Works on any SDL video driver with GL, "offscreen" (EGL, no X server) included; the driver
// in use is logged. With --screenshot, frame --frames (or 1 without a limit) is written as a
// PNG after it is drawn and the run ends there.
class WindowedDriver : public Driver {
 public:
  static constexpr double kMaxFrameSeconds = 1.0 / 3.0;

  explicit WindowedDriver(WindowSettings settings = {});
  ~WindowedDriver() override;
  WindowedDriver(const WindowedDriver&) = delete;
  WindowedDriver& operator=(const WindowedDriver&) = delete;

  bool Open(RunContext& context, PointerTracker& pointers, std::string& error) override;
  int Run(RunContext& context, FinishFunction finish) override;

  // The parts, for tests and tools that build their own loop.
  // Opens the window and the renderer (assets below `assetRoot`) and adds the renderer as the
  // loop's output step; mouse and finger events go to `pointers`. False with `error` when SDL,
  // the window, the GL context or the shaders fail. The loop and the tracker must outlive it.
  bool OpenWindow(PlayerLoop& loop, const std::filesystem::path& assetRoot, PointerTracker& pointers,
                  std::string& error);
  // Runs frames until the window is closed, Application::Quit() is called, or `maxFrames` frames
  // have run (0: no limit). With a `screenshot` file, frame `maxFrames` (or 1 when there is no
  // limit) is written as a PNG after it is drawn and the run ends there. Returns false with
  // `error` when the screenshot cannot be written.
  bool RunFrames(int64_t maxFrames, const std::filesystem::path& screenshot, std::string& error);

  int64_t FramesRun() const { return frames_; }
  // The sum of the frame times handed to the loop.
  double SecondsRun() const { return seconds_; }
  // "x11", "wayland", "offscreen", ...; empty before Open.
  std::string VideoDriver() const;

  GlRenderBackend& Renderer();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  WindowSettings settings_;
  PlayerLoop* loop_ = nullptr;
  int64_t frames_ = 0;
  double seconds_ = 0;
};

}  // namespace platform
