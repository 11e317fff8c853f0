#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/input/PointerEventData.h"
#include "platform/input/PointerSample.h"
#include "platform/input/RayCastHit.h"
#include "platform/scene/Scene.h"

namespace platform {

class RayCaster;

// The scene's pointer event system, a scene extension: scene.Extension<PointerEventSystem>().
// Once per frame the input step hands it the frame's pointer samples (Process). For each sample:
//  1. Ray-cast pass: for a position on the screen (0 ≤ x < width, 0 ≤ y < height; NaN is off),
//     every registered, active and enabled ray caster appends its hits; the hits are ranked
//     (Compare) and the best becomes the pointer's current hit. Off-screen positions are not
//     traced: no caster is asked and the current hit is none.
//  2. A press sends pointer-down to the first object, from the hit object up through its
//     ancestors, with a down handler; every active, enabled down handler there receives it.
//  3. A release sends pointer-up the same way, starting from the object hit at the press, then
//     a click when the click handler under the pointer is the one found at the press. A
//     ui::Button counts as a click handler: the click calls its Click().
// A pointer that was held and is missing from a frame's samples is released at that frame.
// Handlers and casters that throw are logged; the pass goes on.
class PointerEventSystem : public SceneExtension {
 public:
  explicit PointerEventSystem(Scene& scene) : scene_(scene) {}

  void Process(std::span<const PointerSample> samples);

  // Registration order is the order casters are asked; RayCaster does this while enabled.
  void RegisterRayCaster(RayCaster& caster);
  void UnregisterRayCaster(RayCaster& caster);
  int RayCasterCount() const;

  // The state of a pointer seen in the last processed frame (or still held); nullptr otherwise.
  const PointerEventData* Pointer(int32_t id) const;
  // Every tracked pointer, in the order first seen.
  const std::vector<PointerEventData>& Pointers() const { return pointers_; }

  // Runs only the ray-cast pass for `eventData`, leaving the ranked hits in `hits`, best first.
  void RaycastAll(const PointerEventData& eventData, std::vector<RayCastHit>& hits);

  // True when `a` ranks before `b`: between casters, the higher SortOrderPriority then
  // RenderOrderPriority; then the higher sortingLayer, sortingOrder and depth; then the nearer
  // distance; then the lower index.
  static bool Compare(const RayCastHit& a, const RayCastHit& b);

  Scene& scene() const { return scene_; }

 private:
  PointerEventData& FindOrAdd(int32_t id);
  void Trace(PointerEventData& data);
  void Press(PointerEventData& data);
  void Release(PointerEventData& data);

  Scene& scene_;
  std::vector<RayCaster*> casters_;  // entries nulled while a pass runs, compacted after it
  int passDepth_ = 0;
  std::vector<RayCastHit> hits_;     // reused by every pass
  std::vector<PointerEventData> pointers_;
  std::vector<char> seen_;           // per pointer: sampled in the frame being processed
};

}  // namespace platform
