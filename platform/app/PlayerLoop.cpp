#include "platform/app/PlayerLoop.h"

#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

namespace platform {

void PlayerLoop::Frame(double unscaledSeconds) {
  TimeControl::BeginFrame(unscaledSeconds);
  scene_.RunPendingStarts();
  for (auto& step : input_) step();

  accumulator_ += static_cast<double>(Time::deltaTime());
  const double fixed = static_cast<double>(Time::fixedDeltaTime());
  ticksLastFrame_ = 0;
  // A hair of tolerance so that frames of exactly one fixed step never skip a tick to rounding.
  while (fixed > 0 && accumulator_ + 1e-9 >= fixed) {
    if (ticksLastFrame_ == maxTicks_) {
      accumulator_ = 0;
      break;
    }
    accumulator_ -= fixed;
    scene_.PhysicsTick();
    ++ticksLastFrame_;
  }

  scene_.FrameTick();
  scene_.ResumeRoutines();
  scene_.LateFrame();
  for (auto& step : output_) step();
  scene_.EndOfFrame();
  for (auto& step : endOfFrame_) step();
}

}  // namespace platform
