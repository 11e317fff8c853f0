#pragma once
// A scene driven by the real player loop in simulated frames, and a component that writes every hook
// it receives into a shared journal, with optional actions to run inside a hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

namespace platform::test {

struct Journal {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class Probe : public Component {
 public:
  using Action = std::function<void(Probe&)>;
  Probe(Journal& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

  const std::string& Tag() const { return tag_; }
  Action onCreate, onEnable, onDisable, onStart, onFrame, onPhysicsTick, onLateFrame, onDestroy;
  bool recordTicks = true;  // frame, physics and late-frame hooks too

 protected:
  void OnCreate() override { Hook("OnCreate", onCreate); }
  void OnEnable() override { Hook("OnEnable", onEnable); }
  void OnDisable() override { Hook("OnDisable", onDisable); }
  void OnStart() override { Hook("OnStart", onStart); }
  void OnFrame() override { Tick("OnFrame", onFrame); }
  void OnPhysicsTick() override { Tick("OnPhysicsTick", onPhysicsTick); }
  void OnLateFrame() override { Tick("OnLateFrame", onLateFrame); }
  void OnDestroy() override { Hook("OnDestroy", onDestroy); }

 private:
  void Hook(const char* name, const Action& action) {
    journal_.Add(tag_ + "." + name);
    if (action) action(*this);
  }
  void Tick(const char* name, const Action& action) {
    if (recordTicks) journal_.Add(tag_ + "." + name);
    if (action) action(*this);
  }
  Journal& journal_;
  std::string tag_;
};

// Components for look-ups: a kind, a sub-kind, and an unrelated kind.
struct Marker : Component {
  explicit Marker(int id_) : id(id_) {}
  int id;
};
struct SubMarker : Marker {
  using Marker::Marker;
};
struct Unrelated : Component {};

class SceneTest : public ::testing::Test {
 protected:
  SceneTest() { TimeControl::Reset(); }
  ~SceneTest() override { TimeControl::Reset(); }

  void Frames(int n, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) loop.Frame(seconds);
  }
  Probe& AddProbe(SceneObject& o, const std::string& tag) { return o.AddComponent<Probe>(journal, tag); }

  Journal journal;  // declared first: outlives the scene, whose teardown still writes to it
  Scene scene;
  PlayerLoop loop{scene};
};

}  // namespace platform::test
