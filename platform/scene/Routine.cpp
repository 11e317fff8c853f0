#include "platform/scene/Routine.h"

#include "platform/core/Guarded.h"
#include "platform/core/Time.h"

namespace platform {

void Routine::promise_type::unhandled_exception() {
  // A routine that throws ends; the game loop goes on.
  Guarded("a routine", [] { throw; });
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::Wait::Frame;
  p.waitFrame = Time::frameCount();
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::Wait::Seconds;
  p.waitFrame = Time::frameCount();
  // A negative or NaN wait is no wait beyond the next frame.
  const double s = seconds > 0 ? static_cast<double>(seconds) : 0.0;
  p.resumeAt = Time::time() + s;
  // Each frame time is a float, off by up to 2^-24 of itself; 1e-6 of the wait covers their sum.
  p.resumeSlack = 1e-6 * (1.0 + s);
}

}  // namespace platform
