#pragma once
#include <cstdint>

namespace platform {

struct TimeState {
  float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1;
  int frameCount = 0;
  double time = 0, unscaledTime = 0;
};

// Frame timing as the game reads it. Only the player loop (TimeControl) writes it.
class Time {
 public:
  static float deltaTime() { return s_.deltaTime; }                  // scaled frame time, s
  static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }  // real frame time, s
  static float fixedDeltaTime() { return s_.fixedDeltaTime; }        // physics tick, s; usually 0.02
  static int frameCount() { return s_.frameCount; }                  // frames begun so far
  static float timeScale() { return s_.timeScale; }
  static double time() { return s_.time; }                           // scaled seconds since start
  static double unscaledTime() { return s_.unscaledTime; }
  static void SetTimeScale(float scale) { s_.timeScale = scale < 0 ? 0 : scale; }
  static void SetFixedDeltaTime(float dt) { s_.fixedDeltaTime = dt; }

 private:
  friend class TimeControl;
  static inline TimeState s_{};
};

// The player loop's write access to Time.
class TimeControl {
 public:
  static void Reset() { Time::s_ = TimeState{}; }
  // Begins a frame of `unscaled` real seconds: frameCount += 1, deltaTime = unscaled × timeScale.
  static void BeginFrame(double unscaled) {
    auto& s = Time::s_;
    s.frameCount += 1;
    s.unscaledDeltaTime = static_cast<float>(unscaled);
    s.deltaTime = static_cast<float>(unscaled * s.timeScale);
    s.time += static_cast<double>(s.deltaTime);
    s.unscaledTime += unscaled;
  }
};

}  // namespace platform
