/*
 * Steps a player loop on simulated time, taking each frame's length from a record's frame times or
 * from the current target frame rate. Open chooses the record and the audio device before it
 * attaches the loop, and Run passes RunFrames' count and the simulated time to the finish
 * function. Frame count, key cursor and time totals are members, so a further RunFrames call
 * continues from them.
 */
#include "platform/app/headless/HeadlessDriver.h"

#include "platform/app/RunRecord.h"

#include "platform/app/Application.h"
#include "platform/app/PlayerLoop.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Clock.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderBackend.h"

namespace platform {

HeadlessDriver::HeadlessDriver(int64_t clockStart) : clockStart_(clockStart) {}

HeadlessDriver::~HeadlessDriver() = default;

bool HeadlessDriver::Open(RunContext& context, PointerTracker& /*pointers*/, std::string& error) {
  if (!context.options.screenshot.empty()) {
    error = "--screenshot needs the windowed renderer: run without --headless";
    return false;
  }
  Replay(context.replay);
  audio_ = audioHeard_ ? AudioDevice::OpenLoopback() : AudioDevice::OpenUnheard();
  if (audio_) context.loop.AddOutputStep(audio_->OutputStep());
  Attach(context.loop, &renderer_);
  return true;
}

int HeadlessDriver::Run(RunContext& context, FinishFunction finish) {
  DriverResult result;
  result.frames = RunFrames(context.options.frames);
  result.simulatedSeconds = SimulatedSeconds();
  return finish(result);
}

void HeadlessDriver::Attach(PlayerLoop& loop, RenderBackend* backend) {
  loop_ = &loop;
  Clock::UseSimulated(clockStart_);
  if (backend) loop.AddOutputStep([backend, &loop] { backend->Render(loop.scene()); });
}

void HeadlessDriver::Replay(const RunRecord* record) {
  replay_ = record;
  replayTimes_ = record && record->hasFrameTimes ? &record->frameTimes : nullptr;
  nextKey_ = 0;
}

int64_t HeadlessDriver::RunFrames(int64_t maxFrames) {
  int64_t ran = 0;
  Application::ResetQuit();
  // Before Attach there is no loop, so this returns 0 at once.
  while (loop_ && (maxFrames <= 0 || ran < maxFrames) && !Application::QuitRequested()) {
    // Keys carry the 1-based number of the frame they precede, while frames_ counts the frames
    // already run.
    if (replay_) ReportRecordedKeys(*replay_, nextKey_, frames_ + 1);
    if (replayTimes_) {
      // A windowed run's own frames, as they were.
      if (frames_ >= static_cast<int64_t>(replayTimes_->size())) break;
      const double dt = (*replayTimes_)[static_cast<size_t>(frames_)];
      Clock::SetSimulatedTime(static_cast<double>(clockStart_) + replayed_);
      loop_->Frame(dt);
      replayed_ += dt;
      ++ran;
      ++frames_;
      continue;
    }
    const auto rate = static_cast<double>(Screen::targetFrameRate());
    if (rate != spanRate_) {
      // Must come before the two resets, because SimulatedSeconds reads both: after 120 frames at
      // 60, a change to 30 stores 120 / 60 = 2 s, and the next frame brings the total to 2 + 1 /
      // 30.
      spanStart_ = SimulatedSeconds();
      spanFrames_ = 0;
      spanRate_ = rate;
    }
    ++spanFrames_;
    Clock::SetSimulatedTime(static_cast<double>(clockStart_) + SimulatedSeconds());
    loop_->Frame(1.0 / rate);
    ++ran;
    ++frames_;
  }
  return ran;
}

}  // namespace platform
