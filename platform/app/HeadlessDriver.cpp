/*
 * Steps the player loop on simulated time, computed from a frame count per constant-rate span so
 * that rounding does not build up.
 */
#include "platform/app/HeadlessDriver.h"

#include "platform/app/Application.h"
#include "platform/app/PlayerLoop.h"
#include "platform/core/Clock.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderBackend.h"

namespace platform {

HeadlessDriver::HeadlessDriver(PlayerLoop& loop, RenderBackend* backend, int64_t clockStart)
    : loop_(loop), clockStart_(clockStart) {
  Clock::UseSimulated(clockStart);
  if (backend) loop_.AddOutputStep([backend, &loop] { backend->Render(loop.scene()); });
}

int64_t HeadlessDriver::Run(int64_t maxFrames) {
  int64_t ran = 0;
  Application::ResetQuit();
  while ((maxFrames <= 0 || ran < maxFrames) && !Application::QuitRequested()) {
    const auto rate = static_cast<double>(Screen::targetFrameRate());
    if (rate != spanRate_) {
      // Must come before the count and rate change, as SimulatedSeconds() uses both: 30 frames at
      // 60 start the next span at 0.5.
      spanStart_ = SimulatedSeconds();
      spanFrames_ = 0;
      spanRate_ = rate;
    }
    // Counted before the frame runs, so the clock already includes this frame's duration.
    ++spanFrames_;
    Clock::SetSimulatedTime(static_cast<double>(clockStart_) + SimulatedSeconds());
    loop_.Frame(1.0 / rate);
    ++ran;
    ++frames_;
  }
  return ran;
}

}  // namespace platform
