#include "platform/scene/Routine.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

void Routine::promise_type::unhandled_exception() {
  // A routine that throws ends; the game loop goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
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
  p.resumeAt = Time::time() + static_cast<double>(seconds);
}

}  // namespace platform
