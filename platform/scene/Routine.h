#pragma once
#include <coroutine>
#include <utility>

#include "platform/core/Time.h"

namespace platform {

class Component;

// A stepped routine: a C++20 coroutine that runs across frames under the scene's scheduler.
//
//   Routine CoLevel() {
//     LoadLevel();
//     while (!level->End()) co_await NextFrame();
//     co_await Seconds(3);
//   }
//   StartRoutine(CoLevel());   // the first step runs inside this call
//
// Waits resume in the scene's routine pass (after the frame tick), in the order the routines were
// started. A routine ends with its owning component: when that is destroyed or its object is
// deactivated, the coroutine frame is destroyed at its current wait.
class Routine {
 public:
  enum class Wait { None, Frame, Seconds, Until };

  struct promise_type {
    Wait wait = Wait::None;
    int waitFrame = 0;         // frameCount when the wait began
    double resumeAt = 0;       // scaled time at which a Seconds wait ends
    double resumeSlack = 0;    // allowance for the rounding of the frame times summed to resumeAt
    bool (*until)(void*) = nullptr;
    void* untilContext = nullptr;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_{};
};

// Wait one frame: resumes in the next frame's routine pass.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Wait `seconds` of scaled time: resumes at the first routine pass whose Time::time() has reached
// the start time plus `seconds` (never in the frame it began).
struct Seconds {
  float seconds;
  explicit Seconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Wait until `pred()` holds: tested at once (no wait if it already holds), then once per routine
// pass from the next frame on (never twice in one frame). A condition that throws ends the routine.
template <class Pred>
struct Until {
  Pred pred;
  explicit Until(Pred p) : pred(std::move(p)) {}
  bool await_ready() { return pred(); }
  void await_suspend(Routine::Handle h) {
    auto& pr = h.promise();
    pr.wait = Routine::Wait::Until;
    pr.waitFrame = Time::frameCount();
    pr.until = [](void* ctx) { return (*static_cast<Pred*>(ctx))(); };
    pr.untilContext = &pred;
  }
  void await_resume() const noexcept {}
};

}  // namespace platform
