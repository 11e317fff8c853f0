#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/app/Run.h"

namespace platform {

class NullRenderBackend;
class PointerTracker;

// How a driver's run went, for the summary.
struct DriverResult {
  int64_t frames = 0;           // frames run
  double simulatedSeconds = 0;  // the sum of the frame times handed to the loop
  bool failed = false;          // its output (a screenshot) could not be written; `error` says why
  std::string error;
};

// Called once when the run's frames are over; returns the run's exit status.
using FinishFunction = std::function<int(const DriverResult& result)>;

// Where a run's frames come from. RunApplication (Run.h) owns the options, the scene, the player
// loop, the boot, the pointer input and the run record; a driver owns the clock, the window (or
// canvas, or none), the backends it plugs into the loop and the frames. One driver per platform
// folder: platform/app/headless, platform/app/desktop.
class Driver {
 public:
  virtual ~Driver() = default;

  // Called once, before the boot: chooses the clock (Clock::UseReal / UseSimulated), opens the
  // window or canvas, the renderer and the audio device, and adds their output steps to
  // context.loop. Device pointer events (mouse, fingers) go into `pointers`, which the run's
  // pointer step hands to the scene's event system each frame; a driver without a device
  // ignores it. `pointers` outlives the driver's frames. False with `error` when the run
  // cannot start (exit status 2).
  virtual bool Open(RunContext& context, PointerTracker& pointers, std::string& error) = 0;

  // Runs context.loop.Frame(seconds) once per frame until Application::QuitRequested() after a
  // frame, context.options.frames frames have run (0: no limit), or the window is closed; then
  // calls `finish` exactly once and returns its status. A driver whose frames come from a host's
  // main loop (emscripten_set_main_loop) may return at once: it keeps `finish` (which keeps the
  // run alive) and calls it from the last frame's callback.
  virtual int Run(RunContext& context, FinishFunction finish) = 0;

  // The counting renderer whose figures the smoke scene reports, when the driver draws with one.
  virtual const NullRenderBackend* CountingRenderer() const { return nullptr; }
};

}  // namespace platform
