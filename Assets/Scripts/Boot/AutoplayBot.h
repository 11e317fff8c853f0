#pragma once
#include <cstdint>

#include "Assets/Scripts/Boot/StrokeBot.h"

namespace boot {

// The skilled player: it has learned the one gesture that works. It finds where the enemy's head
// appears in the main camera's picture and cuts at it, up from below the head to just above it,
// then down across it to the other side.
class AutoplayBot : public StrokeBot {
 public:
  // Pause between two cuts, seconds.
  static constexpr float kMinPause = 0.3f, kMaxPause = 1.2f;

  AutoplayBot(platform::ScriptedPointerSource& source, Main& main, uint32_t seed)
      : StrokeBot(source, main, seed, 0x9e3779b9u) {}  // a stream of its own, apart from the others'

 protected:
  void PlanStroke(double now) override;
};

}  // namespace boot
