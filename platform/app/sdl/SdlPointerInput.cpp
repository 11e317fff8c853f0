/*
 * Translates SDL mouse, finger and window events into pointer phases and passes them to a sink,
 * either the caller's or an owned one that forwards to a tracker. Handle converts positions with
 * the sizes last given to SetSizes, so these must follow each resize. Mouse events go through
 * Mouse, which remembers the last position for a later Leave.
 */
#include "platform/app/sdl/SdlPointerInput.h"

#include <algorithm>
#include <climits>

#include "platform/input/PointerEventData.h"
#include "platform/input/PointerTracker.h"

namespace platform {

class SdlPointerInput::TrackerSink : public Sink {
 public:
  explicit TrackerSink(PointerTracker& tracker) : tracker_(tracker) {}
  void Pointer(PointerPhase phase, int32_t id, Vector2 at, bool entering) override {
    switch (phase) {
      case PointerPhase::Down: tracker_.Down(id, at); break;
      case PointerPhase::Move: entering ? tracker_.Enter(id, at) : tracker_.Move(id, at); break;
      case PointerPhase::Up: tracker_.Up(id, at); break;
      case PointerPhase::Leave: tracker_.Leave(id); break;
    }
  }
  void ReleaseAll() override { tracker_.ReleaseAll(); }

 private:
  PointerTracker& tracker_;
};

SdlPointerInput::SdlPointerInput(PointerTracker& tracker)
    : ownSink_(std::make_unique<TrackerSink>(tracker)) {
  // Set in the body because sink_ is declared before ownSink_: in the initialiser list it would be
  // read before ownSink_ exists.
  sink_ = ownSink_.get();
}

void SdlPointerInput::Mouse(PointerPhase phase, Vector2 at, bool entering) {
  mouseAt_ = at;
  sink_->Pointer(phase, kMousePointerId, at, entering);
}

void SdlPointerInput::SetHints() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

void SdlPointerInput::SetSizes(int windowW, int windowH, int drawW, int drawH) {
  // At least 1, so MousePosition never divides by zero when a size is reported as 0.
  windowW_ = std::max(windowW, 1);
  windowH_ = std::max(windowH, 1);
  drawW_ = std::max(drawW, 1);
  drawH_ = std::max(drawH, 1);
}

void SdlPointerInput::NoteMouseFocus(SDL_Window* window) {
  int x = 0, y = 0;
  SDL_Window* focus = SDL_GetMouseFocus();
  SDL_GetMouseState(&x, &y);
  // Covers a mouse already over the window, for which no enter event may come. Elsewhere only the
  // flag changes and no Leave is sent.
  mouseInside_ = focus == window;
  if (mouseInside_) Mouse(PointerPhase::Move, MousePosition(x, y), /*entering=*/true);
}

Vector2 SdlPointerInput::MousePosition(int x, int y) const {
  const float sx = static_cast<float>(drawW_) / static_cast<float>(windowW_);
  const float sy = static_cast<float>(drawH_) / static_cast<float>(windowH_);
  // Half a unit reaches the centre before scaling, and the subtraction flips y. With a 540x960
  // window and a 1080x1920 drawable, (0, 0) becomes (1, 1919) and (0, 959) becomes (0.5 * 2, 1).
  return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(drawH_) - (static_cast<float>(y) + 0.5f) * sy};
}

Vector2 SdlPointerInput::FingerPosition(float x, float y) const {
  // SDL gives finger positions as fractions of the window, so only the drawable size matters:
  // (0.5, 0.25) on 1080x1920 is (540, 1440).
  return {x * static_cast<float>(drawW_), (1.0f - y) * static_cast<float>(drawH_)};
}

int32_t SdlPointerInput::FingerId(SDL_FingerID id) {
  // Finger ids are small counters on every platform we run on; keep them clear of the mouse.
  const auto narrow = static_cast<int32_t>(id);
  // A finger sharing the mouse's id would move and release the mouse's pointer.
  return narrow == kMousePointerId ? INT32_MAX : narrow;
}

void SdlPointerInput::ReleaseAll() { sink_->ReleaseAll(); }

bool SdlPointerInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_ENTER: {
          int x = 0, y = 0;
          // The enter event carries no position, so it is asked for here.
          SDL_GetMouseState(&x, &y);
          mouseInside_ = true;
          Mouse(PointerPhase::Move, MousePosition(x, y), /*entering=*/true);
          return true;
        }
        case SDL_WINDOWEVENT_LEAVE:
          mouseInside_ = false;
          Mouse(PointerPhase::Leave, mouseAt_);
          return true;
        // The window may want the event too (the desktop pauses).
        case SDL_WINDOWEVENT_FOCUS_LOST: sink_->ReleaseAll(); return false;
        default: return false;
      }
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) Mouse(PointerPhase::Move, MousePosition(e.motion.x, e.motion.y));
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        Mouse(PointerPhase::Down, MousePosition(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      Mouse(PointerPhase::Up, MousePosition(e.button.x, e.button.y));
      // A drag released outside the window may have sent moves since the window's leave event, so
      // the pointer is made to leave again after its Up.
      if (!mouseInside_) Mouse(PointerPhase::Leave, mouseAt_);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int32_t id = FingerId(e.tfinger.fingerId);
      const Vector2 at = FingerPosition(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) {
        sink_->Pointer(PointerPhase::Down, id, at, false);
      } else if (e.type == SDL_FINGERMOTION) {
        sink_->Pointer(PointerPhase::Move, id, at, false);
      } else {
        sink_->Pointer(PointerPhase::Up, id, at, false);
        // A lifted finger does not hover as a mouse does, so it leaves right after its Up, in that
        // order so the press ends first.
        sink_->Pointer(PointerPhase::Leave, id, at, false);
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace platform
