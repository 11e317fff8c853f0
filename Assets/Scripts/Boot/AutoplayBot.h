#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "Main.h"
#include "platform/input/ScriptedPointerSource.h"
#include "platform/scene/Component.h"

namespace boot {

// A headless player that only drags a finger, as a person would: it plans strokes into the
// scripted pointer source that feeds the event system, so its input takes the same road as a
// finger's (event system → FullScreenInputHandler → Main → the level). It looks only at what the
// screen shows: where the enemy's head appears in the main camera's picture.
// Its own random generator, seeded from the run's seed, leaves the game's draws untouched.
class AutoplayBot : public platform::Component {
 public:
  static constexpr int32_t kFingerId = 0;
  // Seconds a new level is watched before the first cut (the opening view blends to the duel).
  static constexpr double kOpeningWatchSeconds = 2.5;
  // Pause between two cuts, seconds.
  static constexpr float kMinPause = 0.3f, kMaxPause = 1.2f;

  AutoplayBot(platform::ScriptedPointerSource& source, Main& main, uint32_t seed);

  int StrokesPlanned() const { return strokes_; }

 protected:
  void OnFrame() override;

 private:
  // The enemy's head in screen pixels, when it is in view.
  bool EnemyHeadOnScreen(platform::Vector2& out) const;
  void PlanStroke(double now);

  platform::ScriptedPointerSource& source_;
  platform::Ref<Main> main_;
  std::mt19937 random_;
  double busyUntil_ = 0;
  const Level* watched_ = nullptr;  // identity only: the level the bot last saw
  int strokes_ = 0;
  std::vector<platform::Vector2> points_;  // the stroke being planned, kept for its storage
};

}  // namespace boot
