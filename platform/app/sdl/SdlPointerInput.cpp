#include "platform/app/sdl/SdlPointerInput.h"

#include <algorithm>
#include <climits>

#include "platform/input/PointerEventData.h"
#include "platform/input/PointerTracker.h"
#include "platform/core/Time.h"

namespace platform {

void SdlPointerInput::SetHints() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

void SdlPointerInput::SetSizes(int windowW, int windowH, int drawW, int drawH) {
  windowW_ = std::max(windowW, 1);
  windowH_ = std::max(windowH, 1);
  drawW_ = std::max(drawW, 1);
  drawH_ = std::max(drawH, 1);
}

void SdlPointerInput::NoteMouseFocus(SDL_Window* window) {
  int x = 0, y = 0;
  SDL_Window* focus = SDL_GetMouseFocus();
  SDL_GetMouseState(&x, &y);
  mouseInside_ = focus == window;
  if (mouseInside_) Report(Phase::Enter, kMousePointerId, MousePosition(x, y));
}

Vector2 SdlPointerInput::MousePosition(int x, int y) const {
  const float sx = static_cast<float>(drawW_) / static_cast<float>(windowW_);
  const float sy = static_cast<float>(drawH_) / static_cast<float>(windowH_);
  return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(drawH_) - (static_cast<float>(y) + 0.5f) * sy};
}

Vector2 SdlPointerInput::FingerPosition(float x, float y) const {
  return {x * static_cast<float>(drawW_), (1.0f - y) * static_cast<float>(drawH_)};
}

int32_t SdlPointerInput::FingerId(SDL_FingerID id) {
  // Finger ids are small counters on every platform we run on; keep them clear of the mouse.
  const auto narrow = static_cast<int32_t>(id);
  return narrow == kMousePointerId ? INT32_MAX : narrow;
}

void SdlPointerInput::Report(Phase phase, int32_t id, Vector2 p) {
  if (ignored_) return;
  if (!script_) {
    switch (phase) {
      case Phase::Down: tracker_.Down(id, p); break;
      case Phase::Move: tracker_.Move(id, p); break;
      case Phase::Enter: tracker_.Enter(id, p); break;
      case Phase::Up: tracker_.Up(id, p); break;
      case Phase::Leave: tracker_.Leave(id); break;
    }
    return;
  }
  // A script knows no Enter: a Move of a pointer not yet known makes it present alike.
  static constexpr PointerPhase kScripted[] = {PointerPhase::Down, PointerPhase::Move, PointerPhase::Move,
                                               PointerPhase::Up, PointerPhase::Leave};
  script_->Add({Time::unscaledTime(), id, kScripted[static_cast<int>(phase)], p});
  const auto it = std::find_if(held_.begin(), held_.end(), [id](const Held& h) { return h.id == id; });
  if (it == held_.end()) {
    if (phase == Phase::Down) held_.push_back({id, p});
  } else if (phase == Phase::Up) {
    held_.erase(it);
  } else if (phase == Phase::Down || phase == Phase::Move) {
    it->position = p;
  }
}

void SdlPointerInput::ReleaseAll() {
  if (ignored_) return;
  if (!script_) {
    tracker_.ReleaseAll();
    return;
  }
  // Recorded as ups, so a replay lets go where the run did.
  const std::vector<Held> held = held_;
  for (const Held& h : held) Report(Phase::Up, h.id, h.position);
}

bool SdlPointerInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_ENTER: {
          int x = 0, y = 0;
          SDL_GetMouseState(&x, &y);
          mouseInside_ = true;
          Report(Phase::Enter, kMousePointerId, MousePosition(x, y));
          return true;
        }
        case SDL_WINDOWEVENT_LEAVE:
          mouseInside_ = false;
          Report(Phase::Leave, kMousePointerId, {});
          return true;
        // A press whose release we will never see must not stay held. The window may want
        // the event too (the desktop pauses).
        case SDL_WINDOWEVENT_FOCUS_LOST: ReleaseAll(); return false;
        default: return false;
      }
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) Report(Phase::Move, kMousePointerId, MousePosition(e.motion.x, e.motion.y));
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        Report(Phase::Down, kMousePointerId, MousePosition(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      Report(Phase::Up, kMousePointerId, MousePosition(e.button.x, e.button.y));
      if (!mouseInside_) Report(Phase::Leave, kMousePointerId, {});
      return true;
    case SDL_FINGERDOWN:
      Report(Phase::Down, FingerId(e.tfinger.fingerId), FingerPosition(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      Report(Phase::Move, FingerId(e.tfinger.fingerId), FingerPosition(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP:
      Report(Phase::Up, FingerId(e.tfinger.fingerId), FingerPosition(e.tfinger.x, e.tfinger.y));
      Report(Phase::Leave, FingerId(e.tfinger.fingerId), FingerPosition(e.tfinger.x, e.tfinger.y));
      return true;
    default: return false;
  }
}

}  // namespace platform
