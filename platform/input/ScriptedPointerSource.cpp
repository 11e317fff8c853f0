#include "platform/input/ScriptedPointerSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/input/PointerTracker.h"

namespace platform {
namespace {

const char* PhaseName(PointerPhase p) {
  switch (p) {
    case PointerPhase::Down: return "down";
    case PointerPhase::Move: return "move";
    case PointerPhase::Up: return "up";
    case PointerPhase::Leave: return "leave";
  }
  return "move";
}

bool ParsePhase(const std::string& s, PointerPhase& out) {
  for (PointerPhase p : {PointerPhase::Down, PointerPhase::Move, PointerPhase::Up, PointerPhase::Leave})
    if (s == PhaseName(p)) {
      out = p;
      return true;
    }
  return false;
}

}  // namespace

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

int ScriptedPointerSource::Feed(double now, PointerTracker& tracker) {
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
    ++n;
  }
  return n;
}

void ScriptedPointerSource::Clear() {
  events_.clear();
  next_ = 0;
}

bool ScriptedPointerSource::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) {
    error = path + ": not valid JSON";
    return false;
  }
  if (!doc.is_object() || !doc.contains("pointerEvents") || !doc["pointerEvents"].is_array()) {
    error = path + ": /pointerEvents: expected an array";
    return false;
  }
  std::vector<ScriptedPointerEvent> loaded;
  const auto& list = doc["pointerEvents"];
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& item = list[i];
    const std::string at = path + ": /pointerEvents/" + std::to_string(i);
    if (!item.is_object()) {
      error = at + ": expected an object";
      return false;
    }
    ScriptedPointerEvent e;
    for (const char* key : {"t", "x", "y"}) {
      if (!item.contains(key) || !item[key].is_number() || !std::isfinite(item[key].get<double>())) {
        error = at + "/" + key + ": expected a finite number";
        return false;
      }
    }
    if (!item.contains("id") || !item["id"].is_number_integer() || item["id"].get<int64_t>() < INT32_MIN ||
        item["id"].get<int64_t>() > INT32_MAX) {
      error = at + "/id: expected a 32-bit integer";
      return false;
    }
    if (!item.contains("phase") || !item["phase"].is_string() || !ParsePhase(item["phase"].get<std::string>(), e.phase)) {
      error = at + "/phase: expected \"down\", \"move\", \"up\" or \"leave\"";
      return false;
    }
    e.time = item["t"].get<double>();
    e.pointerId = static_cast<int32_t>(item["id"].get<int64_t>());
    e.position = {item["x"].get<float>(), item["y"].get<float>()};
    if (!loaded.empty() && e.time < loaded.back().time) {
      error = at + "/t: events must be in time order";
      return false;
    }
    loaded.push_back(e);
  }
  events_ = std::move(loaded);
  next_ = 0;
  return true;
}

bool ScriptedPointerSource::Save(const std::string& path, std::string& error) const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& e : events_)
    list.push_back({{"t", e.time}, {"id", e.pointerId}, {"phase", PhaseName(e.phase)}, {"x", e.position.x}, {"y", e.position.y}});
  // Written beside the target and renamed over it, so a failed write keeps the old file whole.
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = path + ": cannot write the file";
      return false;
    }
    out << nlohmann::json{{"pointerEvents", list}}.dump(1) << '\n';
    out.flush();
    if (!out) {
      error = path + ": write failed";
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = path + ": " + ec.message();
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
