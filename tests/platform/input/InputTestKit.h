/*
 * Lets a test drive pointer input without real geometry or a device. The sample builders make the
 * input, RegionCaster turns a position into a hit on a chosen object, and the handler components
 * append what reaches them to a log owned by the test. Components given the same log also record
 * the order of calls among them. They hold it by reference, so it must stay alive as long as
 * events can reach them.
 */
#pragma once
// Small scene parts shared by the input tests: a ray caster that answers by screen region and a
// component that records the events it receives.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/PointerHandlers.h"
#include "platform/input/PointerSample.h"
#include "platform/input/RayCaster.h"
#include "platform/scene/Scene.h"

namespace inputtest {

using namespace platform;

struct Received {
  std::string who;
  std::string what;  // "down", "up", "click"
  int32_t pointerId;
  Vector2 position;
};

// Hits `target` for every pointer inside [minX, maxX) (the whole screen by default).
class RegionCaster : public RayCaster {
 public:
  Ref<SceneObject> target;
  float minX = -1e9f, maxX = 1e9f;
  float distance = 1;
  // The lowest priority there is, so a caster given any other value differs from the default in
  // rank.
  int priority = INT_MIN;
  std::vector<Vector2> traced;

  void Raycast(const PointerEventData& e, std::vector<RayCastHit>& hits) override {
    // Recorded before the region check, so a trace that misses still counts as a trace.
    traced.push_back(e.position);
    // The right edge is excluded, so two casters that meet at one x do not both hit there.
    if (e.position.x < minX || e.position.x >= maxX || !target) return;
    RayCastHit h;
    h.object = target;
    h.rayCaster = this;
    h.distance = distance;
    h.index = static_cast<float>(hits.size());
    h.screenPosition = e.position;
    hits.push_back(h);
  }
  int SortOrderPriority() const override { return priority; }
};

class Recorder : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
 public:
  Recorder(std::vector<Received>& log, std::string name) : log_(log), name_(std::move(name)) {}
  bool throwOnDown = false;
  void OnPointerDown(const PointerEventData& e) override {
    // Logged before the throw, so a failing handler still shows up as called.
    log_.push_back({name_, "down", e.pointerId, e.position});
    if (throwOnDown) throw std::runtime_error("handler failed on purpose");
  }
  void OnPointerUp(const PointerEventData& e) override { log_.push_back({name_, "up", e.pointerId, e.position}); }
  void OnPointerClick(const PointerEventData& e) override { log_.push_back({name_, "click", e.pointerId, e.position}); }

 private:
  std::vector<Received>& log_;
  std::string name_;
};

// Only a down handler.
class DownOnly : public Component, public PointerDownHandler {
 public:
  explicit DownOnly(std::vector<Received>& log) : log_(log) {}
  void OnPointerDown(const PointerEventData& e) override { log_.push_back({"downOnly", "down", e.pointerId, e.position}); }

 private:
  std::vector<Received>& log_;
};

// The two flags mean went down and went up in this frame; a hold sets neither.
inline PointerSample Down(int32_t id, float x, float y) { return {id, {x, y}, true, false}; }
inline PointerSample Up(int32_t id, float x, float y) { return {id, {x, y}, false, true}; }
inline PointerSample Hold(int32_t id, float x, float y) { return {id, {x, y}, false, false}; }

}  // namespace inputtest
