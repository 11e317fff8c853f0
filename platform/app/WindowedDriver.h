#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Run.h"

namespace platform {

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
// clock, the mouse (pointer id −1, reported while a button is held or it is inside the window)
// and touch fingers (by their ids) fed to the scene's PointerEventSystem in the loop's input
// step. Each frame: events, one PlayerLoop frame (the renderer is its output step), swap, then
// the frame limiter to Screen::targetFrameRate(). Frame times longer than kMaxFrameSeconds are
// cut to it (a stall or a debugger stop must not fling the physics). While the window is
// minimised no frames run. The screen size (drawable pixels) and the display's refresh rate
// (numerator/1, or 0/0 when SDL does not know it) are reported to Screen and kept up to date.
// Works on any SDL video driver with GL, "offscreen" (EGL, no X server) included; the driver
// in use is logged.
class WindowedDriver {
 public:
  static constexpr double kMaxFrameSeconds = 1.0 / 3.0;

  explicit WindowedDriver(PlayerLoop& loop, std::filesystem::path assetRoot);
  ~WindowedDriver();
  WindowedDriver(const WindowedDriver&) = delete;
  WindowedDriver& operator=(const WindowedDriver&) = delete;

  // Opens the window and the renderer and adds the loop's input and output steps. False with
  // `error` when SDL, the window, the GL context or the shaders fail.
  bool Open(const WindowSettings& settings, std::string& error);

  // Runs frames until the window is closed, Application::Quit() is called, or `maxFrames` frames
  // have run (0: no limit). With a `screenshot` file, frame `maxFrames` (or 1 when there is no
  // limit) is written as a PNG after it is drawn and the run ends there. Returns false with
  // `error` when the screenshot cannot be written.
  bool Run(int64_t maxFrames, const std::filesystem::path& screenshot, std::string& error);

  int64_t FramesRun() const { return frames_; }
  // "x11", "wayland", "offscreen", ...; empty before Open.
  std::string VideoDriver() const;
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const;

  GlRenderBackend& Renderer();
  PointerTracker& Pointers();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  PlayerLoop& loop_;
  int64_t frames_ = 0;
};

// The application's windowed mode: boots the game (or the smoke scene), opens the window and
// runs it. Exit status 0 on a normal end, 1 when no window can be made or the screenshot
// cannot be written, 2 when the game cannot start.
int RunWindowed(RunContext& context);

}  // namespace platform
