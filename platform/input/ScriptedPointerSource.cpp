#include "platform/input/ScriptedPointerSource.h"

#include <algorithm>
#include <utility>

#include "platform/input/PointerTracker.h"

namespace platform {

void ScriptedPointerSource::Add(const ScriptedPointerEvent& event) {
  auto it = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), event.time,
                             [](double t, const ScriptedPointerEvent& e) { return t < e.time; });
  events_.insert(it, event);
}

void ScriptedPointerSource::AddStroke(int32_t pointerId, double startTime, const std::vector<Vector2>& points,
                                      double interval) {
  if (points.empty()) return;
  Add({startTime, pointerId, PointerPhase::Down, points.front()});
  for (size_t i = 1; i < points.size(); ++i)
    Add({startTime + interval * static_cast<double>(i), pointerId, PointerPhase::Move, points[i]});
  const double end = startTime + interval * static_cast<double>(points.size());
  Add({end, pointerId, PointerPhase::Up, points.back()});
  Add({end, pointerId, PointerPhase::Leave, points.back()});
}

int ScriptedPointerSource::Feed(double now, PointerTracker& tracker, std::vector<ScriptedPointerEvent>* played) {
  int n = 0;
  // A hair of tolerance so an event stamped on a frame boundary lands in that frame.
  while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
    const ScriptedPointerEvent& e = events_[next_++];
    switch (e.phase) {
      case PointerPhase::Down: tracker.Down(e.pointerId, e.position); break;
      case PointerPhase::Move: tracker.Move(e.pointerId, e.position); break;
      case PointerPhase::Up: tracker.Up(e.pointerId, e.position); break;
      case PointerPhase::Leave: tracker.Leave(e.pointerId); break;
    }
    if (played) played->push_back({now, e.pointerId, e.phase, e.position});
    ++n;
  }
  return n;
}

void ScriptedPointerSource::ForgetPlayed() {
  if (next_ < 256 || next_ * 2 < events_.size()) return;
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(next_));
  next_ = 0;
}

void ScriptedPointerSource::Clear() {
  events_.clear();
  next_ = 0;
}

void ScriptedPointerSource::Set(std::vector<ScriptedPointerEvent> events) {
  events_ = std::move(events);
  next_ = 0;
}

}  // namespace platform
