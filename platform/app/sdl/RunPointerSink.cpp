/*
 * Routes each pointer event to the tracker or, when a script is set, into that script with the
 * current unscaled time. In the script case it also keeps the last position of every pressed
 * pointer, which ReleaseAll needs to write the ups.
 */
#include "platform/app/sdl/RunPointerSink.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/input/PointerTracker.h"

namespace platform {

void RunPointerSink::Pointer(PointerPhase phase, int32_t id, Vector2 at, bool entering) {
  if (ignored_) return;
  if (!script_) {
    switch (phase) {
      case PointerPhase::Down: tracker_.Down(id, at); break;
      case PointerPhase::Move: entering ? tracker_.Enter(id, at) : tracker_.Move(id, at); break;
      case PointerPhase::Up: tracker_.Up(id, at); break;
      case PointerPhase::Leave: tracker_.Leave(id); break;
    }
    return;
  }
  // A script knows no Enter: a Move of a pointer not yet known makes it present alike.
  script_->Add({Time::unscaledTime(), id, phase, at});
  const auto it = std::find_if(held_.begin(), held_.end(), [id](const Held& h) { return h.id == id; });
  if (it == held_.end()) {
    if (phase == PointerPhase::Down) held_.push_back({id, at});
  } else if (phase == PointerPhase::Up) {
    // Only an Up ends the hold; a Leave keeps the entry, so ReleaseAll can still release that
    // pointer.
    held_.erase(it);
  } else if (phase != PointerPhase::Leave) {
    it->at = at;
  }
}

void RunPointerSink::ReleaseAll() {
  if (ignored_) return;
  if (!script_) {
    tracker_.ReleaseAll();
    return;
  }
  // Pointer erases from held_ on each Up, so looping over held_ itself would use invalidated
  // iterators.
  const std::vector<Held> held = held_;
  for (const Held& h : held) Pointer(PointerPhase::Up, h.id, h.at, false);
}

}  // namespace platform
