#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Vector2.h"

namespace platform {

class PointerTracker;

enum class PointerPhase { Down, Move, Up, Leave };

// One time-stamped pointer event of a script: seconds since the start of the run (the player
// loop's unscaled time), pixels with the origin at the bottom-left.
struct ScriptedPointerEvent {
  double time = 0;
  int32_t pointerId = 0;
  PointerPhase phase = PointerPhase::Move;
  Vector2 position{};
};

// Plays time-stamped pointer events into a PointerTracker, so a headless bot or a replay goes
// through the same event system as the player's fingers. Each frame's input step calls
// Feed(Time::unscaledTime(), tracker) before handing tracker.TakeFrame() to the event system.
class ScriptedPointerSource {
 public:
  // Keeps the events in time order (stable for equal times). Events older than the last Feed
  // are played at the next Feed.
  void Add(const ScriptedPointerEvent& event);
  // A finger stroke: down at points[0] at `startTime`, a move to each further point every
  // `interval` seconds, up at the last point one interval after it, then gone.
  void AddStroke(int32_t pointerId, double startTime, const std::vector<Vector2>& points, double interval);

  // Sends every event due at `now` (time ≤ now) to `tracker`, in order; returns how many. With
  // `played`, each event sent is also appended to it stamped with `now`: the input as the run
  // received it, which a replay repeats frame for frame even when an event was added late.
  int Feed(double now, PointerTracker& tracker, std::vector<ScriptedPointerEvent>* played = nullptr);

  bool Finished() const { return next_ >= events_.size(); }
  // The events not yet played, and those played since the last ForgetPlayed.
  const std::vector<ScriptedPointerEvent>& Events() const { return events_; }
  void Clear();
  // Drops the events already played, so a source fed for a long run (a bot adding strokes for
  // hours) stays small. Amortised: it moves the rest only once the played part dominates.
  void ForgetPlayed();

  // Replaces the events with `events` (in time order: a run record's, platform/app/RunRecord.h).
  void Set(std::vector<ScriptedPointerEvent> events);

 private:
  std::vector<ScriptedPointerEvent> events_;
  size_t next_ = 0;
};

}  // namespace platform
