#include "platform/input/PointerTracker.h"

#include <algorithm>

namespace platform {

PointerTracker::Pointer& PointerTracker::Find(int32_t id) {
  for (auto& p : pointers_)
    if (p.id == id) return p;
  pointers_.push_back(Pointer{id, {}, false, false});
  return pointers_.back();
}

// The frame's last sample of this pointer, created when there is none yet.
PointerSample& PointerTracker::Current(const Pointer& p) {
  for (auto it = frame_.rbegin(); it != frame_.rend(); ++it)
    if (it->pointerId == p.id) return *it;
  frame_.push_back(PointerSample{p.id, p.position, false, false});
  return frame_.back();
}

void PointerTracker::Down(int32_t id, Vector2 position) {
  Pointer& p = Find(id);
  p.position = position;
  p.present = true;
  if (p.pressed) {
    Current(p).position = position;
    return;
  }
  p.pressed = true;
  PointerSample* s = &Current(p);
  if (s->releasedThisFrame) {  // released and pressed again within the frame: keep the order
    frame_.push_back(PointerSample{id, position, false, false});
    s = &frame_.back();
  }
  s->position = position;
  s->pressedThisFrame = true;
}

void PointerTracker::Move(int32_t id, Vector2 position) {
  const bool known = std::any_of(pointers_.begin(), pointers_.end(), [id](const Pointer& q) { return q.id == id; });
  Pointer& p = Find(id);
  p.position = position;
  if (!known) p.present = true;  // a held mouse dragged outside stays outside until Enter
  Current(p).position = position;
}

void PointerTracker::Up(int32_t id, Vector2 position) {
  Pointer& p = Find(id);
  p.position = position;
  PointerSample& s = Current(p);
  s.position = position;
  if (p.pressed) {
    p.pressed = false;
    s.releasedThisFrame = true;
  }
}

void PointerTracker::Enter(int32_t id, Vector2 position) {
  Pointer& p = Find(id);
  p.position = position;
  p.present = true;
  Current(p).position = position;
}

void PointerTracker::Leave(int32_t id) {
  for (auto& p : pointers_)
    if (p.id == id) p.present = false;
}

void PointerTracker::ReleaseAll() {
  for (auto& p : pointers_) {
    if (p.pressed) Up(p.id, p.position);
    p.present = false;
  }
}

const std::vector<PointerSample>& PointerTracker::TakeFrame() {
  // Pointers that were not touched this frame but are still reported carry their last position.
  for (const auto& p : pointers_)
    if (p.present || p.pressed) Current(p);
  taken_.swap(frame_);
  frame_.clear();
  std::erase_if(pointers_, [](const Pointer& p) { return !p.present && !p.pressed; });
  return taken_;
}

bool PointerTracker::IsPressed(int32_t id) const {
  return std::any_of(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id && p.pressed; });
}

}  // namespace platform
