#include "platform/app/web/BrowserDriver.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/FramePacer.h"
#include "platform/app/RenderScale.h"
#include "platform/app/PlayerLoop.h"
#include "platform/app/RunRecord.h"
#include "platform/app/web/PageReplay.h"
#include "platform/app/sdl/RunPointerSink.h"
#include "platform/app/sdl/SdlPointerInput.h"
#include "platform/app/web/LateFiles.h"
#include "platform/app/web/PageProbe.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlRenderBackend.h"

namespace platform {
namespace {

// SDL's emscripten backend draws into this canvas and sizes it; so do we, after it.
constexpr const char* kCanvas = "#canvas";

// The page went out of sight (lifecycle.js); set while a driver is open.
std::function<void()> g_pageHidden;

}  // namespace

struct BrowserDriver::Impl {
  bool sdlStarted = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<GlRenderBackend> renderer;
  std::unique_ptr<AudioDevice> audio;
  std::unique_ptr<RunPointerSink> pointerSink;
  std::unique_ptr<SdlPointerInput> input;
  RunContext* run = nullptr;
  // The page records every run it plays (its "Save replay" hands out the record so far), or
  // replays one the player gave it: then the record's frame times, keys and screen drive the run
  // and the device is not listened to.
  RunRecord* record = nullptr;
  const RunRecord* replay = nullptr;
  size_t nextKey = 0;
  FinishFunction finish;
  bool finished = false;
  int64_t frames = 0;
  double seconds = 0;
  double lastFrame = 0;
  FramePacer pacer;
  RenderScale scale;
  int drawW = 0, drawH = 0;  // the drawing buffer we chose

  ~Impl() {
    renderer.reset();  // its GL objects go while the context still exists
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  static double Now() { return emscripten_get_now() / 1000.0; }

  // The drawing buffer: the canvas's CSS size times the render scale's pixel ratio (SDL sets it
  // to the full device pixel ratio at every resize; this sets it back).
  void UpdateSize() {
    if (replay && replay->complete) {
      // The recorded screen, whatever the canvas's CSS size: the strokes are in its pixels.
      drawW = replay->screenWidth;
      drawH = replay->screenHeight;
      emscripten_set_canvas_element_size(kCanvas, drawW, drawH);
      Screen::SetSize(drawW, drawH);
      return;
    }
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window, &windowW, &windowH);
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW <= 0 || cssH <= 0) {
      cssW = windowW;
      cssH = windowH;
    }
    const double ratio = scale.PixelRatio(emscripten_get_device_pixel_ratio());
    drawW = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    drawH = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    int canvasW = 0, canvasH = 0;
    emscripten_get_canvas_element_size(kCanvas, &canvasW, &canvasH);
    if (canvasW != drawW || canvasH != drawH) emscripten_set_canvas_element_size(kCanvas, drawW, drawH);
    input->SetSizes(windowW, windowH, drawW, drawH);
    Screen::SetSize(drawW, drawH);
  }

  // SDL resizes the canvas on the page's resize events, not always with an event of its own.
  void KeepSize() {
    int canvasW = 0, canvasH = 0;
    emscripten_get_canvas_element_size(kCanvas, &canvasW, &canvasH);
    if (canvasW != drawW || canvasH != drawH) UpdateSize();
  }

  // Out of sight, as a desktop window losing the focus: held pointers are let go and the game
  // pauses (it resumes only when the player says so). The page suspends the audio itself.
  // Recorded as a focus loss, so a replay pauses where the run did.
  void PageHidden() {
    pointerSink->ReleaseAll();
    Key(kFocusLostKey);
  }

  void UpdateRefreshRate() {
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
      Screen::SetRefreshRate({static_cast<uint32_t>(mode.refresh_rate), 1});
    else
      Screen::SetRefreshRate({0, 0});
  }

  void Handle(const SDL_Event& e) {
    if (input->Handle(e)) return;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
    if (e.type == SDL_KEYDOWN && !e.key.repeat) Key(SDL_GetKeyName(e.key.keysym.sym));
  }

  // A key for the game (or a focus change), numbered with the frame it comes before.
  void Key(std::string_view name) {
    if (replay) return;
    if (record) record->keys.push_back({frames + 1, std::string(name)});
    ReportKey(name);
  }

  // One requestAnimationFrame callback.
  void Tick() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    KeepSize();
    const double now = Now();
    const double period = 1.0 / static_cast<double>(std::max(1, Screen::targetFrameRate()));
    if (!pacer.Offer(now, period)) return;
    if (frames == 0) lastFrame = now - period;
    const double interval = now - lastFrame;
    double dt = std::clamp(interval, 0.0, kMaxFrameSeconds);
    lastFrame = now;
    if (scale.Frame(interval, period)) {
      UpdateSize();
      Log::Info("frames run long: drawing at " + std::to_string(drawW) + "x" + std::to_string(drawH));
    }
    if (replay) {
      // A record's frames as they were; without frame times (a headless record) at the target rate.
      const FrameTimes* times = replay->hasFrameTimes ? &replay->frameTimes : nullptr;
      if (times && frames >= static_cast<int64_t>(times->size())) {
        End();
        return;
      }
      dt = times ? (*times)[static_cast<size_t>(frames)] : period;
      ReportRecordedKeys(*replay, nextKey, frames + 1);
    }
    if (record) record->frameTimes.push_back(dt);
    run->loop.Frame(dt);
    ++frames;
    seconds += dt;
    const int64_t maxFrames = run->options.frames;
    if (Application::QuitRequested() || (maxFrames > 0 && frames >= maxFrames)) End();
  }

  void End() {
    if (finished) return;
    finished = true;
    emscripten_cancel_main_loop();
    g_pageHidden = nullptr;
    DriverResult result;
    result.frames = frames;
    result.simulatedSeconds = seconds;
    PageReplay::Detach();
    const int status = finish(result);
    Log::Info("the run ended with status " + std::to_string(status));
    finish = nullptr;  // the run's session goes with it
    record = nullptr;
    replay = nullptr;
    PageReplay::RunEnded(status);
  }
};

BrowserDriver::BrowserDriver() : impl_(std::make_unique<Impl>()) {}

BrowserDriver::~BrowserDriver() { g_pageHidden = nullptr; }

bool BrowserDriver::Open(RunContext& context, PointerTracker& pointers, std::string& error) {
  Impl& w = *impl_;
  Clock::UseReal();
  Application::SetQuitOffered(false);
  w.run = &context;
  ExpectLateFiles();  // before the game asks for them
  w.audio = AudioDevice::OpenOutput();
  if (w.audio) context.loop.AddOutputStep(w.audio->OutputStep());
  w.record = context.record;
  w.replay = context.replay;
  if (w.record) w.record->hasFrameTimes = true;  // even a run of no frames says so
  w.pointerSink = std::make_unique<RunPointerSink>(pointers);
  if (w.replay)
    w.pointerSink->Ignore();
  else if (w.record)
    w.pointerSink->Record(context.pointerScript);
  w.input = std::make_unique<SdlPointerInput>(*w.pointerSink);
  SdlPointerInput::SetHints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video cannot start: ") + SDL_GetError();
    return false;
  }
  w.sdlStarted = true;
  Log::Info(std::string("video driver: ") + SDL_GetCurrentVideoDriver());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Resizable: the canvas follows the size the page's CSS gives it.
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  w.window = SDL_CreateWindow("Bamboo Duel", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, flags);
  if (!w.window) {
    error = std::string("the canvas cannot be used: ") + SDL_GetError();
    return false;
  }
  w.context = SDL_GL_CreateContext(w.window);
  if (!w.context) {
    error = std::string("no WebGL 2 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(w.window, w.context);
  Log::Info(std::string("OpenGL: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  try {
    w.renderer = std::make_unique<GlRenderBackend>(AssetDatabase::Root());
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  w.UpdateSize();
  w.UpdateRefreshRate();
  w.input->NoteMouseFocus(w.window);
  context.loop.AddOutputStep([this] { impl_->renderer->Render(impl_->run->loop.scene()); });
  PageProbe::Attach(context.scene);
  PageReplay::Attach(context, [this] { return impl_->frames; });
  g_pageHidden = [this] { impl_->PageHidden(); };
  return true;
}

int BrowserDriver::Run(RunContext&, FinishFunction finish) {
  Impl& w = *impl_;
  w.finish = std::move(finish);
  Application::ResetQuit();
  // 0 frames per second: the browser's own pace (requestAnimationFrame); no simulated infinite
  // loop, so this returns and the page keeps the run going.
  emscripten_set_main_loop_arg([](void* self) { static_cast<Impl*>(self)->Tick(); }, impl_.get(), 0, 0);
  return 0;
}

}  // namespace platform

// The page's lifecycle (lifecycle.js): hidden, frozen or being left.
extern "C" EMSCRIPTEN_KEEPALIVE void bamboo_page_hidden() {
  if (platform::g_pageHidden) platform::g_pageHidden();
}
