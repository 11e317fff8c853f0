#pragma once
#include <cstdint>

namespace platform {

class PlayerLoop;
class RenderBackend;

// Runs the player loop as fast as it goes, on simulated time: every frame lasts exactly
// 1 / Screen::targetFrameRate() seconds (read each frame, so the game may change it), the wall
// clock (Clock) advances by the same amount, and nothing sleeps. So a headless run with a seed
// and scripted input repeats exactly.
class HeadlessDriver {
 public:
  // 2024-01-01 00:00:00 UTC: a fixed start, so dates in a run repeat too.
  static constexpr int64_t kDefaultClockStart = 1704067200;

  // Switches Clock to simulation from `clockStart` and, with a backend, adds its Render as the
  // loop's output step. The loop and the backend must outlive the driver.
  explicit HeadlessDriver(PlayerLoop& loop, RenderBackend* backend = nullptr,
                          int64_t clockStart = kDefaultClockStart);

  // Runs frames until `maxFrames` have run (0: no limit) or Application::Quit() is called; a quit
  // requested during a frame ends the run after that frame. Returns the frames run by this call.
  int64_t Run(int64_t maxFrames);

  int64_t FramesRun() const { return frames_; }
  // Simulated seconds so far: the sum of the frame times handed to the loop, kept exact per run of
  // equal frame times (120 frames at 60 fps are exactly 2 s, not 1.9999999999999996).
  double SimulatedSeconds() const { return spanStart_ + static_cast<double>(spanFrames_) / spanRate_; }

 private:
  PlayerLoop& loop_;
  int64_t clockStart_;
  int64_t frames_ = 0;
  // The current span of frames at one rate; a rate change closes it.
  double spanStart_ = 0;
  int64_t spanFrames_ = 0;
  double spanRate_ = 60;
};

}  // namespace platform
