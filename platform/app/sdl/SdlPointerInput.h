#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/input/ScriptedPointerSource.h"

namespace platform {

class PointerTracker;

// One SDL window's mouse and touch events as pointers of a PointerTracker, in screen pixels
// (drawable pixels, origin bottom-left, y up): the mouse is pointer kMousePointerId (reported
// while a button is held or it is inside the window), each finger its own id. Touch and mouse
// arrive once each, as themselves (SDL's synthetic mouse-from-touch and touch-from-mouse are
// ignored). The browser driver's; the desktop driver maps its events the same way in its own code.
// While a run is recorded the events go into the run's script instead (RecordThrough), which plays
// them in the coming frame and stamps them into the record as played; while one is replayed the
// device is not listened to at all (Ignore).
class SdlPointerInput {
 public:
  explicit SdlPointerInput(PointerTracker& tracker) : tracker_(tracker) {}

  // Turns off SDL's mouse/touch emulation; call before SDL's video starts.
  static void SetHints();

  // The window's size in screen units and its drawable size in pixels (for the mapping).
  void SetSizes(int windowW, int windowH, int drawW, int drawH);
  // Every event from now on goes into `script`, due at the current unscaled time.
  void RecordThrough(ScriptedPointerSource& script) { script_ = &script; }
  // The device's pointers play no part (a replay's come from its record).
  void Ignore() { ignored_ = true; }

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
  enum class Phase { Down, Move, Enter, Up, Leave };
  void Report(Phase phase, int32_t id, Vector2 position);

  PointerTracker& tracker_;
  ScriptedPointerSource* script_ = nullptr;
  bool ignored_ = false;
  struct Held {
    int32_t id;
    Vector2 position;
  };
  std::vector<Held> held_;  // recorded pointers pressed now, released by a focus loss
  bool mouseInside_ = false;
  int windowW_ = 1, windowH_ = 1, drawW_ = 1, drawH_ = 1;
};

}  // namespace platform
