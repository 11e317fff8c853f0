#include "platform/input/PointerEventSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <type_traits>

#include "platform/core/Guarded.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/PointerHandlers.h"
#include "platform/input/RayCaster.h"
#include "platform/render/ui/Button.h"

namespace platform {
namespace {

template <class Fn>
void Guarded(Fn&& fn) {
  platform::Guarded("a pointer event handler", std::forward<Fn>(fn));
}

bool OnScreen(Vector2 p) {
  // Written so that NaN fails every compare.
  return p.x >= 0.0f && p.x < static_cast<float>(Screen::width()) && p.y >= 0.0f &&
         p.y < static_cast<float>(Screen::height());
}

// A button is a click target like any click handler.
template <class Handler>
bool Handles(Component& c) {
  if constexpr (std::is_same_v<Handler, PointerClickHandler>) {
    if (dynamic_cast<ui::Button*>(&c)) return true;
  }
  return dynamic_cast<Handler*>(&c) != nullptr;
}

template <class Handler>
bool HasHandler(const SceneObject& o) {
  for (int i = 0; i < o.ComponentCount(); ++i) {
    Component& c = o.ComponentAt(i);
    if (c.IsActiveAndEnabled() && Handles<Handler>(c)) return true;
  }
  return false;
}

// The first object from `start` up through its ancestors with an active, enabled Handler.
template <class Handler>
SceneObject* FindHandlerObject(SceneObject* start) {
  for (SceneObject* o = start; o; o = o->Parent())
    if (HasHandler<Handler>(*o)) return o;
  return nullptr;
}

// Every active, enabled Handler on `o`, gathered first so a handler that adds or disables
// components cannot disturb the walk. An object has a few handlers: they are gathered on the
// stack, and only an object with more than kInline of them takes a list from the heap.
template <class Handler, class Fn>
void Deliver(SceneObject& o, Fn fn) {
  constexpr size_t kInline = 8;
  std::array<Handler*, kInline> inline_{};
  std::vector<Handler*> more;
  size_t count = 0;
  for (int i = 0; i < o.ComponentCount(); ++i) {
    Component& c = o.ComponentAt(i);
    if (!c.IsActiveAndEnabled()) continue;
    auto* h = dynamic_cast<Handler*>(&c);
    if (!h) continue;
    if (count < kInline) inline_[count] = h;
    else more.push_back(h);
    ++count;
  }
  for (size_t i = 0; i < count; ++i) {
    Handler* h = i < kInline ? inline_[i] : more[i - kInline];
    Guarded([&] { fn(*h); });
  }
}

}  // namespace

void PointerEventSystem::RegisterRayCaster(RayCaster& caster) {
  if (std::find(casters_.begin(), casters_.end(), &caster) == casters_.end()) casters_.push_back(&caster);
}

void PointerEventSystem::UnregisterRayCaster(RayCaster& caster) {
  auto it = std::find(casters_.begin(), casters_.end(), &caster);
  if (it == casters_.end()) return;
  if (passDepth_ > 0) {
    *it = nullptr;
  } else {
    casters_.erase(it);
  }
}

int PointerEventSystem::RayCasterCount() const {
  return static_cast<int>(std::count_if(casters_.begin(), casters_.end(), [](RayCaster* c) { return c != nullptr; }));
}

const PointerEventData* PointerEventSystem::Pointer(int32_t id) const {
  for (const auto& p : pointers_)
    if (p.pointerId == id) return &p;
  return nullptr;
}

PointerEventData& PointerEventSystem::FindOrAdd(int32_t id) {
  for (auto& p : pointers_)
    if (p.pointerId == id) return p;
  PointerEventData d;
  d.pointerId = id;
  pointers_.push_back(std::move(d));
  seen_.push_back(0);
  return pointers_.back();
}

bool PointerEventSystem::Compare(const RayCastHit& a, const RayCastHit& b) {
  if (a.rayCaster != b.rayCaster && a.rayCaster && b.rayCaster) {
    if (a.rayCaster->SortOrderPriority() != b.rayCaster->SortOrderPriority())
      return a.rayCaster->SortOrderPriority() > b.rayCaster->SortOrderPriority();
    if (a.rayCaster->RenderOrderPriority() != b.rayCaster->RenderOrderPriority())
      return a.rayCaster->RenderOrderPriority() > b.rayCaster->RenderOrderPriority();
  }
  if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  if (a.depth != b.depth) return a.depth > b.depth;
  if (a.distance != b.distance) return a.distance < b.distance;
  return a.index < b.index;
}

void PointerEventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RayCastHit>& hits) {
  hits.clear();
  ++passDepth_;
  // Index-based: a caster may enable another one (appended, asked too) or disable one (nulled).
  for (size_t i = 0; i < casters_.size(); ++i) {
    RayCaster* caster = casters_[i];
    if (!caster || !caster->IsActiveAndEnabled()) continue;
    Guarded([&] { caster->Raycast(eventData, hits); });
  }
  --passDepth_;
  if (passDepth_ == 0) std::erase(casters_, nullptr);
  // A stable insertion sort: a pass holds a handful of hits, and std::stable_sort would take a
  // buffer from the heap every frame.
  for (size_t i = 1; i < hits.size(); ++i) {
    RayCastHit hit = std::move(hits[i]);
    size_t j = i;
    for (; j > 0 && Compare(hit, hits[j - 1]); --j) hits[j] = std::move(hits[j - 1]);
    hits[j] = std::move(hit);
  }
}

void PointerEventSystem::Trace(PointerEventData& data) {
  data.pointerCurrentRaycast = RayCastHit{};
  if (!OnScreen(data.position)) return;
  RaycastAll(data, hits_);
  // A hit on an object destroyed during the pass is no hit.
  for (const RayCastHit& h : hits_)
    if (h.object) {
      data.pointerCurrentRaycast = h;
      break;
    }
  hits_.clear();
}

void PointerEventSystem::Press(PointerEventData& data) {
  data.pressed = true;
  data.eligibleForClick = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  SceneObject* hit = data.pointerCurrentRaycast.object.Get();
  data.rawPointerPress = hit;
  data.pointerClick = FindHandlerObject<PointerClickHandler>(hit);
  SceneObject* target = FindHandlerObject<PointerDownHandler>(hit);
  data.pointerPress = target;
  if (!target) return;
  const PointerEventData snapshot = data;  // handlers see the event as it was sent
  Deliver<PointerDownHandler>(*target, [&](PointerDownHandler& h) { h.OnPointerDown(snapshot); });
}

void PointerEventSystem::Release(PointerEventData& data) {
  if (!data.pressed) return;
  data.pressed = false;
  SceneObject* upTarget = FindHandlerObject<PointerUpHandler>(data.rawPointerPress.Get());
  SceneObject* clickTarget = FindHandlerObject<PointerClickHandler>(data.pointerCurrentRaycast.object.Get());
  bool click = data.eligibleForClick && clickTarget && data.pointerClick == clickTarget;
  const PointerEventData snapshot = data;
  if (upTarget) Deliver<PointerUpHandler>(*upTarget, [&](PointerUpHandler& h) { h.OnPointerUp(snapshot); });
  if (click) {
    Deliver<PointerClickHandler>(*clickTarget, [&](PointerClickHandler& h) { h.OnPointerClick(snapshot); });
    Deliver<ui::Button>(*clickTarget, [](ui::Button& b) { b.Click(); });
  }
  data.eligibleForClick = false;
  data.pointerPress.Reset();
  data.rawPointerPress.Reset();
  data.pointerClick.Reset();
}

void PointerEventSystem::Process(std::span<const PointerSample> samples) {
  std::fill(seen_.begin(), seen_.end(), 0);
  for (const PointerSample& s : samples) {
    const size_t before = pointers_.size();
    PointerEventData& first = FindOrAdd(s.pointerId);
    const size_t index = static_cast<size_t>(&first - pointers_.data());
    if (pointers_.size() != before) first.position = s.position;  // no delta at first sight
    seen_[index] = 1;
    first.delta = s.position - first.position;
    first.position = s.position;
    Trace(pointers_[index]);
    // Handlers run between these steps; look the record up again by index each time.
    if (s.pressedThisFrame) Press(pointers_[index]);
    if (s.releasedThisFrame) Release(pointers_[index]);
  }
  // Held pointers the driver stopped reporting are released; the rest are forgotten.
  for (size_t i = 0; i < pointers_.size(); ++i)
    if (!seen_[i] && pointers_[i].pressed) {
      pointers_[i].pointerCurrentRaycast = RayCastHit{};
      Release(pointers_[i]);
    }
  size_t keep = 0;
  for (size_t i = 0; i < pointers_.size(); ++i) {
    bool live = seen_[i] || pointers_[i].pressed;
    if (!live) continue;
    if (keep != i) pointers_[keep] = std::move(pointers_[i]);
    seen_[keep] = seen_[i];
    ++keep;
  }
  pointers_.resize(keep);
  seen_.resize(keep);
}

}  // namespace platform
