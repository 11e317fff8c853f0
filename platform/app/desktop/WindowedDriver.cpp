#include "platform/app/desktop/WindowedDriver.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/FramePacer.h"
#include "platform/app/Options.h"
#include "platform/app/PlayerLoop.h"
#include "platform/app/RunRecord.h"
#include "platform/app/WindowFit.h"
#include "platform/app/sdl/SdlPointerInput.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Clock.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/PointerEventData.h"
#include "platform/input/PointerTracker.h"
#include "platform/input/ScriptedPointerSource.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

// An X server or a Wayland compositor to show a window on, or SDL_VIDEODRIVER set by hand (the
// offscreen driver in tests and tools, say).
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// The window's icon: the game's own (tools/make_icon.py), read like every asset. Missing or
// unreadable: SDL's default.
void SetIcon(SDL_Window* window, const std::filesystem::path& root, const std::filesystem::path& png) {
  constexpr size_t kMaxIconBytes = 4u << 20;
  std::filesystem::path real;
  std::string bytes, why;
  if (ResolveInsideRoot(root, root / png, real, why)) ReadRegularFile(real, kMaxIconBytes, bytes, why);
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = why.empty() ? stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                              static_cast<int>(bytes.size()), &width, &height,
                                                              &channels, 4)
                                      : nullptr;
  if (!pixels) {
    Log::Info("window icon " + png.string() + " not loaded: " + (why.empty() ? stbi_failure_reason() : why));
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface) {
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }
  stbi_image_free(pixels);
}

}  // namespace

struct WindowedDriver::Impl : SdlPointerInput::Sink {
  std::filesystem::path assetRoot;
  bool sdlStarted = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<GlRenderBackend> renderer;
  std::unique_ptr<AudioDevice> audio;
  PointerTracker* tracker = nullptr;
  // --record: the device's pointer events go into the run's script (which stamps them into the
  // record as it plays them), the keys and frame times into the record. --replay: the record's
  // keys and frame times drive the run and the device's pointer and keys are ignored.
  ScriptedPointerSource* script = nullptr;
  RunRecord* record = nullptr;
  const RunRecord* replay = nullptr;
  size_t nextKey = 0;
  int64_t nextFrame = 1;  // the number of the frame the events being handled come before
  bool mouseDown = false;
  Vector2 mouseAt{};
  bool quit = false;
  bool paused = false;
  bool vsync = false;  // the swap waits for the display
  SdlPointerInput input{static_cast<SdlPointerInput::Sink&>(*this)};

  ~Impl() {
    renderer.reset();  // its GL objects go while the context still exists
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void UpdateSize() {
    int windowW = 1, windowH = 1, drawW = 1, drawH = 1;
    SDL_GetWindowSize(window, &windowW, &windowH);
    SDL_GL_GetDrawableSize(window, &drawW, &drawH);
    input.SetSizes(windowW, windowH, drawW, drawH);
    Screen::SetSize(std::max(drawW, 1), std::max(drawH, 1));
  }

  void UpdateRefreshRate() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      Screen::SetRefreshRate({static_cast<uint32_t>(mode.refresh_rate), 1});
    else
      Screen::SetRefreshRate({0, 0});
  }

  // The device's pointer events: live into the tracker, recorded into the run's script, ignored
  // by a replay (the record's events drive it).
  void Pointer(PointerPhase phase, int32_t id, Vector2 p, bool entering) override {
    if (id == kMousePointerId) {
      mouseAt = p;
      if (phase == PointerPhase::Down) mouseDown = true;
      if (phase == PointerPhase::Up) mouseDown = false;
    }
    if (replay) return;
    if (record) {
      // Due now: the script plays it in the coming frame and stamps it with that frame's time.
      script->Add({Time::unscaledTime(), id, phase, p});
      return;
    }
    switch (phase) {
      case PointerPhase::Down: tracker->Down(id, p); break;
      case PointerPhase::Move: entering ? tracker->Enter(id, p) : tracker->Move(id, p); break;
      case PointerPhase::Up: tracker->Up(id, p); break;
      case PointerPhase::Leave: tracker->Leave(id); break;
    }
  }
  void ReleaseAll() override {
    if (!replay && record && mouseDown) Pointer(PointerPhase::Up, kMousePointerId, mouseAt, false);
    mouseDown = false;
    if (!replay && !record) tracker->ReleaseAll();
  }
  // A key (or a focus change) for the game; a replay takes its keys from the record instead.
  void Key(std::string_view name) {
    if (replay) return;
    if (record) record->keys.push_back({nextFrame, std::string(name)});
    ReportKey(name);
  }

  void ToggleFullscreen() {
    const bool on = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    UpdateSize();
  }

  void Handle(const SDL_Event& e) {
    if (input.Handle(e)) return;
    switch (e.type) {
      case SDL_QUIT: quit = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSize(); break;
          case SDL_WINDOWEVENT_MINIMIZED: paused = true; break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN: paused = false; break;
          case SDL_WINDOWEVENT_MOVED:
          case SDL_WINDOWEVENT_DISPLAY_CHANGED: UpdateRefreshRate(); break;
          // The pointers are released (the input's sink); the game pauses.
          case SDL_WINDOWEVENT_FOCUS_LOST: Key(kFocusLostKey); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: Key(kFocusGainedKey); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F11 ||
            (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0))
          ToggleFullscreen();
        else if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0)
          Application::Quit();  // the run ends after this frame, the way closing the window does
        else
          Key(SDL_GetKeyName(e.key.keysym.sym));
        break;
      default: break;
    }
  }
};

WindowedDriver::WindowedDriver(WindowSettings settings)
    : impl_(std::make_unique<Impl>()), settings_(std::move(settings)) {}

WindowedDriver::~WindowedDriver() = default;

bool WindowedDriver::Open(RunContext& context, PointerTracker& pointers, std::string& error) {
  // Without a display a window would run unseen for ever: say so, unless frames or a picture
  // were asked for (those draw offscreen and end).
  const Options& o = context.options;
  if (!HasDisplay() && o.frames <= 0 && o.screenshot.empty()) {
    error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set): run with --headless "
            "to play without a window, or give --frames N or --screenshot FILE to draw offscreen";
    return false;
  }
  Clock::UseReal();
  impl_->script = &context.pointerScript;
  impl_->record = context.record;
  impl_->replay = context.replay;
  // The real output, or with none (no sound card) a warning and silence.
  impl_->audio = AudioDevice::OpenOutput();
  if (impl_->audio) context.loop.AddOutputStep(impl_->audio->OutputStep());
  return OpenWindow(context.loop, AssetDatabase::Root(), pointers, error);
}

int WindowedDriver::Run(RunContext& context, FinishFunction finish) {
  DriverResult result;
  result.failed = !RunFrames(context.options.frames, context.options.screenshot, result.error);
  result.frames = frames_;
  result.simulatedSeconds = seconds_;
  return finish(result);
}

bool WindowedDriver::OpenWindow(PlayerLoop& loop, const std::filesystem::path& assetRoot, PointerTracker& pointers,
                                std::string& error) {
  Impl& w = *impl_;
  const WindowSettings& settings = settings_;
  loop_ = &loop;
  w.assetRoot = assetRoot;
  w.tracker = &pointers;
  SdlPointerInput::SetHints();
  // No display: SDL's offscreen driver at once, without probing (and printing about) the others.
  if (!HasDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video cannot start: ") + SDL_GetError();
    return false;
  }
  w.sdlStarted = true;
  Log::Info(std::string("video driver: ") + SDL_GetCurrentVideoDriver());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // The whole window, title bar included, fits the screen it opens on (offscreen there is no
  // screen: pictures keep the asked-for size).
  WindowSize size{settings.width, settings.height};
  SDL_Rect usable{};
  const bool offscreen = std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen";
  if (!offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0) size = FitWindow(size, {usable.w, usable.h});
  w.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                              size.height, flags);
  if (!w.window) {
    error = std::string("the window cannot be made: ") + SDL_GetError();
    return false;
  }
  Log::Info("window " + std::to_string(size.width) + "x" + std::to_string(size.height) + " (usable display " +
            std::to_string(usable.w) + "x" + std::to_string(usable.h) + ")");
  SetIcon(w.window, w.assetRoot, "UI/Icon.png");
  w.context = SDL_GL_CreateContext(w.window);
  if (!w.context) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(w.window, w.context);
  if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0 && settings.vsync)
    Log::Info("vsync is not available; the frame limiter paces alone");
  w.vsync = !offscreen && SDL_GL_GetSwapInterval() != 0;  // offscreen, nothing waits for a display
  Log::Info(std::string("OpenGL: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  try {
    w.renderer = std::make_unique<GlRenderBackend>(w.assetRoot);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  w.UpdateSize();
  w.UpdateRefreshRate();
  w.input.NoteMouseFocus(w.window);
  loop.AddOutputStep([this, &loop] { impl_->renderer->Render(loop.scene()); });
  return true;
}

bool WindowedDriver::RunFrames(int64_t maxFrames, const std::filesystem::path& screenshot, std::string& error) {
  Impl& w = *impl_;
  if (!w.renderer || !loop_) {
    error = "the window is not open";
    return false;
  }
  const int64_t shotFrame = screenshot.empty() ? 0 : (maxFrames > 0 ? maxFrames : 1);
  if (shotFrame > 0) maxFrames = shotFrame;
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / ticksPerSecond; };
  Application::ResetQuit();
  bool ok = true;
  double last = now();
  int64_t ran = 0;
  // A replay of a windowed record runs its frames as they were, and ends after the last one.
  const FrameTimes* replayTimes = w.replay && w.replay->hasFrameTimes ? &w.replay->frameTimes : nullptr;
  if (w.record) w.record->hasFrameTimes = true;  // even a run of no frames says so
  while (!w.quit && !Application::QuitRequested() && (maxFrames <= 0 || ran < maxFrames)) {
    if (replayTimes && frames_ >= static_cast<int64_t>(replayTimes->size())) break;
    w.nextFrame = frames_ + 1;
    SDL_Event e;
    while (SDL_PollEvent(&e)) w.Handle(e);
    if (w.quit) break;
    if (w.paused) {
      // Minimised: sleep on the event queue; the time away is not a frame.
      if (SDL_WaitEventTimeout(&e, 250)) w.Handle(e);
      last = now();
      continue;
    }
    const double frameStart = now();
    const double period = 1.0 / static_cast<double>(std::max(1, Screen::targetFrameRate()));
    double dt = std::clamp(frameStart - last, 0.0, kMaxFrameSeconds);
    if (w.replay) dt = replayTimes ? (*replayTimes)[static_cast<size_t>(frames_)] : period;
    last = frameStart;
    if (w.replay) ReportRecordedKeys(*w.replay, w.nextKey, frames_ + 1);
    if (w.record) w.record->frameTimes.push_back(dt);
    loop_->Frame(dt);
    ++ran;
    ++frames_;
    seconds_ += dt;
    if (ran == shotFrame) {
      std::vector<uint8_t> rgba;
      int width = 0, height = 0;
      w.renderer->ReadPixels(rgba, width, height);
      ok = WritePng(screenshot, rgba, width, height, error);
      if (ok) Log::Info("screenshot of frame " + std::to_string(ran) + " written to " + screenshot.string());
    }
    SDL_GL_SwapWindow(w.window);
    // Frame limiter: sleep most of what is left of the frame, then yield to the deadline (a replay
    // shows each frame for as long as it lasted). With vsync the limiter leaves a quarter of the
    // period to the swap: a display at or a little off the target rate (60.05 Hz, 75 Hz) is paced
    // by its own refresh, where a full period would now and then sleep past a refresh and drop
    // the frame; a faster one is still held near the target.
    const double deadline = frameStart + (w.replay ? dt : (w.vsync ? (1 - FramePacer::kEarly) * period : period));
    for (double left = deadline - now(); left > 0; left = deadline - now()) {
      if (left > 0.002)
        SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
      else
        SDL_Delay(0);
    }
  }
  return ok;
}

std::string WindowedDriver::VideoDriver() const {
  const char* name = impl_->sdlStarted ? SDL_GetCurrentVideoDriver() : nullptr;
  return name ? name : "";
}

GlRenderBackend& WindowedDriver::Renderer() { return *impl_->renderer; }

}  // namespace platform
