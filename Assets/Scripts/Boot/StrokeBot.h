#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "Assets/Scripts/Main.h"
#include "platform/core/Vector2.h"
#include "platform/input/ScriptedPointerSource.h"
#include "platform/scene/Component.h"

namespace boot {

// What every headless player shares: it only drags a finger, as a person would, by planning
// strokes into the scripted pointer source that feeds the event system, so its input takes the
// same road as a finger's (event system → FullScreenInputHandler → Main → the level). It watches a
// new level's opening, then plans one stroke at a time while the level is in play; a subclass
// decides what the stroke is. Its own generator, seeded from the run's seed mixed with the
// subclass's constant (a stream per kind of player), leaves the game's draws untouched.
class StrokeBot : public platform::Component {
 public:
  static constexpr int32_t kFingerId = 0;
  // Seconds a new level is watched before the first stroke (the opening view blends to the duel).
  static constexpr double kOpeningWatchSeconds = 2.5;
  // Seconds between two pointer samples of a stroke (the touch screen's rate).
  static constexpr double kSampleInterval = 1.0 / 60;

  int StrokesPlanned() const { return strokes_; }

 protected:
  StrokeBot(platform::ScriptedPointerSource& source, Main& main, uint32_t seed, uint32_t stream);

  void OnFrame() override;
  // Plans the next stroke; called when the last one is over and a level is in play.
  virtual void PlanStroke(double now) = 0;
  // Queues `points` as one stroke pressed at `start`, a sample every `interval`, and keeps the bot
  // busy until it is lifted.
  void Queue(double start, const std::vector<platform::Vector2>& points, double interval);
  // The screen's width and height in pixels.
  static platform::Vector2 ScreenSize();
  // Appends to points_ the straight move from `from` to `to` in `steps` equal steps, starting with
  // `from` itself when `withStart` (a stroke's first leg) and else just after it (a leg that
  // continues the last).
  void AddLine(platform::Vector2 from, platform::Vector2 to, int steps, bool withStart);
  // The enemy's head in screen pixels (bottom-left origin), when it is inside the main camera's
  // picture.
  bool EnemyHeadOnScreen(platform::Vector2& out) const;

  std::mt19937 random_;
  std::vector<platform::Vector2> points_;  // the stroke being planned, kept for its storage

 private:
  platform::ScriptedPointerSource& source_;
  platform::Ref<Main> main_;
  double busyUntil_ = 0;
  const Level* watched_ = nullptr;  // identity only: the level the bot last saw
  int strokes_ = 0;
};

}  // namespace boot
