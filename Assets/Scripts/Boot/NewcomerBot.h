#pragma once
#include <cstdint>

#include "Assets/Scripts/Boot/StrokeBot.h"

namespace boot {

// A headless first-time player: it does not aim and has learned no gesture. Each stroke starts
// anywhere on the screen and runs in a random direction, over a random length, at a random drag
// speed, with a person's hesitation between strokes. Distances are in units of the screen's
// shorter side.
class NewcomerBot : public StrokeBot {
 public:
  // Pause between two strokes, seconds.
  static constexpr float kMinPause = 0.4f, kMaxPause = 1.6f;
  // Stroke length, shorter screen sides.
  static constexpr float kMinLength = 0.1f, kMaxLength = 0.5f;
  // Drag speed, shorter screen sides per second (a slow drag to a flick).
  static constexpr float kMinSpeed = 0.5f, kMaxSpeed = 2.5f;

  NewcomerBot(platform::ScriptedPointerSource& source, Main& main, uint32_t seed)
      : StrokeBot(source, main, seed, 0x6a09e667u) {}  // a stream of its own, apart from the others'

 protected:
  void PlanStroke(double now) override;
};

}  // namespace boot
