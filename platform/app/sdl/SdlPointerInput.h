#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/core/Vector2.h"
#include "platform/input/PointerEventData.h"
#include "platform/input/ScriptedPointerSource.h"

namespace platform {

class PointerTracker;

// One SDL window's mouse and touch events as pointers, in screen pixels (drawable pixels, origin
// bottom-left, y up): the mouse is pointer kMousePointerId (reported while a button is held or it
// is inside the window), each finger its own id. Touch and mouse arrive once each, as themselves
// (SDL's synthetic mouse-from-touch and touch-from-mouse are ignored). Both SDL drivers use it:
// the browser's feeds a PointerTracker straight, the desktop's its own sink, which also puts the
// events into --record files.
class SdlPointerInput {
 public:
  // Where the translated events go.
  class Sink {
   public:
    virtual ~Sink() = default;
    // `entering`: a Move that brings the mouse into the window (PointerTracker::Enter). A Leave
    // carries the pointer's last position.
    virtual void Pointer(PointerPhase phase, int32_t id, Vector2 at, bool entering) = 0;
    // The window lost the focus: a press whose release will never be seen must not stay held.
    virtual void ReleaseAll() = 0;
  };

  // Events straight into `tracker`.
  explicit SdlPointerInput(PointerTracker& tracker);
  // Events into `sink`, which outlives this.
  explicit SdlPointerInput(Sink& sink) : sink_(&sink) {}
  SdlPointerInput(const SdlPointerInput&) = delete;
  SdlPointerInput& operator=(const SdlPointerInput&) = delete;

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
  class TrackerSink;

  void Mouse(PointerPhase phase, Vector2 at, bool entering = false);

  Sink* sink_ = nullptr;
  std::unique_ptr<Sink> ownSink_;
  bool mouseInside_ = false;
  Vector2 mouseAt_{};
  int windowW_ = 1, windowH_ = 1, drawW_ = 1, drawH_ = 1;
};

}  // namespace platform
