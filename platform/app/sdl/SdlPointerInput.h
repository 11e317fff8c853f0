#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/core/Vector2.h"

namespace platform {

class PointerTracker;

// One SDL window's mouse and touch events as pointers of a PointerTracker, in screen pixels
// (drawable pixels, origin bottom-left, y up): the mouse is pointer kMousePointerId (reported
// while a button is held or it is inside the window), each finger its own id. Touch and mouse
// arrive once each, as themselves (SDL's synthetic mouse-from-touch and touch-from-mouse are
// ignored). The browser driver's; the desktop driver maps its events the same way in its own code,
// where they also go into --record files.
class SdlPointerInput {
 public:
  explicit SdlPointerInput(PointerTracker& tracker) : tracker_(tracker) {}

  // Turns off SDL's mouse/touch emulation; call before SDL's video starts.
  static void SetHints();

  // The window's size in screen units and its drawable size in pixels (for the mapping).
  void SetSizes(int windowW, int windowH, int drawW, int drawH);
  // Reports the mouse present when SDL says it is over `window` now.
  void NoteMouseFocus(SDL_Window* window);

  // Handles a mouse, finger or window enter/leave event (true), and releases every pointer when
  // the window loses focus (false: the caller may act on that too); false for any other event.
  bool Handle(const SDL_Event& e);
  // Releases every pointer held (the page went out of sight: its releases will not come).
  void ReleaseAll();

  // Window coordinates (top-left origin, y down) to screen pixels, at the pixel's centre.
  Vector2 MousePosition(int x, int y) const;
  Vector2 FingerPosition(float x, float y) const;
  static int32_t FingerId(SDL_FingerID id);

 private:
  PointerTracker& tracker_;
  bool mouseInside_ = false;
  int windowW_ = 1, windowH_ = 1, drawW_ = 1, drawH_ = 1;
};

}  // namespace platform
