#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "Main.h"
#include "platform/input/ScriptedPointerSource.h"
#include "platform/scene/Component.h"

namespace boot {

// A headless first-time player: it does not aim and has learned no gesture. Each stroke starts
// anywhere on the screen and runs in a random direction, over a random length, at a random drag
// speed, with a person's hesitation between strokes. Like the skilled bot (AutoplayBot) it only
// drags a finger into the scripted pointer source, and its own generator, seeded from the run's
// seed, leaves the game's draws untouched. Distances are in units of the screen's shorter side.
class NewcomerBot : public platform::Component {
 public:
  static constexpr int32_t kFingerId = 0;
  // Seconds a new level is watched before the first stroke, as the skilled bot does.
  static constexpr double kOpeningWatchSeconds = 2.5;
  // Pause between two strokes, seconds.
  static constexpr float kMinPause = 0.4f, kMaxPause = 1.6f;
  // Stroke length, shorter screen sides.
  static constexpr float kMinLength = 0.1f, kMaxLength = 0.5f;
  // Drag speed, shorter screen sides per second (a slow drag to a flick).
  static constexpr float kMinSpeed = 0.5f, kMaxSpeed = 2.5f;
  // Seconds between two pointer samples of a stroke (the touch screen's rate).
  static constexpr double kSampleInterval = 1.0 / 60;

  NewcomerBot(platform::ScriptedPointerSource& source, Main& main, uint32_t seed);

  int StrokesPlanned() const { return strokes_; }

 protected:
  void OnFrame() override;

 private:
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
