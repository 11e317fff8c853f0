#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/app/Driver.h"
#include "platform/app/FrameTimes.h"
#include "platform/render/null/NullRenderBackend.h"

namespace platform {

class AudioDevice;
class PlayerLoop;
class RenderBackend;

// Runs the player loop as fast as it goes, on simulated time: every frame lasts exactly
// 1 / Screen::targetFrameRate() seconds (read each frame, so the game may change it), the wall
// clock (Clock) advances by the same amount, and nothing sleeps. So a headless run with a seed
// and scripted input repeats exactly. As a run's driver it draws with the NullRenderBackend
// (which counts what it would draw) and plays through an OpenAL loopback device advanced frame
// by frame, so playback follows the simulated clock; it has no pointer device and no screenshot.
// Nobody hears a headless run, so the device is unheard (AudioDevice::OpenUnheard: sounds start,
// loop and end on their clocks, nothing is mixed) unless a test asks for the mix.
class HeadlessDriver : public Driver {
 public:
  // 2024-01-01 00:00:00 UTC: a fixed start, so dates in a run repeat too.
  static constexpr int64_t kDefaultClockStart = 1704067200;

  explicit HeadlessDriver(int64_t clockStart = kDefaultClockStart);
  ~HeadlessDriver() override;

  bool Open(RunContext& context, PointerTracker& pointers, std::string& error) override;
  // Before Open(): mix the sound after all (a test that listens to a headless run's output).
  void SetAudioHeard(bool heard) { audioHeard_ = heard; }
  int Run(RunContext& context, FinishFunction finish) override;
  const NullRenderBackend* CountingRenderer() const override { return &renderer_; }

  // The parts, for tests and benchmarks that build their own loop.
  // Switches Clock to simulation from the clock start and, with a backend, adds its Render as the
  // loop's output step. The loop and the backend must outlive the driver.
  void Attach(PlayerLoop& loop, RenderBackend* backend = nullptr);
  // Runs frames until `maxFrames` have run (0: no limit) or Application::Quit() is called; a quit
  // requested during a frame ends the run after that frame. Returns the frames run by this call.
  int64_t RunFrames(int64_t maxFrames);

  int64_t FramesRun() const { return frames_; }
  // Simulated seconds so far: the sum of the frame times handed to the loop, kept exact per run of
  // equal frame times (120 frames at 60 fps are exactly 2 s, not 1.9999999999999996).
  double SimulatedSeconds() const {
    return replayed_ > 0 || replayTimes_ ? replayed_ : spanStart_ + static_cast<double>(spanFrames_) / spanRate_;
  }

  // Replays `record`: its frame times instead of 1 / frame rate (when it has them; the run then ends
  // after its last one) and its keys before the frames they came before. Open does this with a
  // run's replay.
  void Replay(const RunRecord* record);

 private:
  PlayerLoop* loop_ = nullptr;
  int64_t clockStart_;
  int64_t frames_ = 0;
  // The current span of frames at one rate; a rate change closes it.
  double spanStart_ = 0;
  int64_t spanFrames_ = 0;
  double spanRate_ = 60;
  const RunRecord* replay_ = nullptr;
  const FrameTimes* replayTimes_ = nullptr;  // null: 1 / frame rate
  double replayed_ = 0;                                // the sum of the replayed frame times
  size_t nextKey_ = 0;
  NullRenderBackend renderer_;
  std::unique_ptr<AudioDevice> audio_;
  bool audioHeard_ = false;
};

}  // namespace platform
