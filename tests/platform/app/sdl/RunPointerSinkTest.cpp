/*
 * Follows SDL events through SdlPointerInput, which turns them into pointer phases in bottom-left
 * pixels, and on into RunPointerSink, which decides where they go. A live sink hands them to the
 * tracker, a recording one puts them in the script instead, and an ignoring one drops them. Each
 * case builds its own Input, so no held pointer carries over from one to the next.
 */
#include "platform/app/sdl/RunPointerSink.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/app/sdl/SdlPointerInput.h"
#include "platform/input/PointerEventData.h"
#include "platform/input/PointerTracker.h"
#include "platform/input/ScriptedPointerSource.h"

namespace platform {
namespace {

SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, so the coordinates must go into the member that matches the type.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// x and y are fractions of the window from its top left: (0.5, 0.25) on 100x200 comes out as (50,
// 200 − 50) = (50, 150).
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event FocusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

// A stroke of the mouse and a finger's tap, then the focus lost with the mouse still held.
const std::vector<SDL_Event> kPlay = {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), Mouse(SDL_MOUSEMOTION, 30, 40), Finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f),
    Finger(SDL_FINGERUP, 3, 0.5f, 0.25f), Mouse(SDL_MOUSEMOTION, 50, 60), FocusLost(),
};

// Declaration order matters: the sink is built on the tracker and the input on the sink.
struct Input {
  PointerTracker tracker;
  ScriptedPointerSource script;
  RunPointerSink sink{tracker};
  SdlPointerInput input{sink};
  // Equal sizes keep the scale at 1, so mouse (10, 20) becomes (10.5, 200 − 20.5).
  Input() { input.SetSizes(100, 200, 100, 200); }
  void Play() {
    for (const SDL_Event& e : kPlay) input.Handle(e);
  }
};

TEST(RunPointerSink, RecordedEventsGoThroughTheScriptAndAFocusLossLetsGoOfWhatIsHeld) {
  Input in;
  in.sink.Record(in.script);
  in.Play();
  EXPECT_TRUE(in.tracker.TakeFrame().empty()) << "a recorded event reached the tracker before the script played it";
  struct Expected {
    PointerPhase phase;
    int32_t id;
    float x, y;
  };
  // Pixels from the bottom left, at the pixel's centre; the finger at its fraction of the drawable.
  const std::vector<Expected> expected = {
      {PointerPhase::Down, kMousePointerId, 10.5f, 179.5f}, {PointerPhase::Move, kMousePointerId, 30.5f, 159.5f},
      {PointerPhase::Down, 3, 50, 150},                     {PointerPhase::Up, 3, 50, 150},
      {PointerPhase::Leave, 3, 50, 150},                    {PointerPhase::Move, kMousePointerId, 50.5f, 139.5f},
      {PointerPhase::Up, kMousePointerId, 50.5f, 139.5f},  // the focus loss, where the mouse was
  };
  const auto& events = in.script.Events();
  // Six SDL events give seven entries, as lifting the finger yields both Up and Leave. Stops here
  // on a mismatch, before the loop indexes past the end.
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].phase, expected[i].phase);
    EXPECT_EQ(events[i].pointerId, expected[i].id);
    EXPECT_FLOAT_EQ(events[i].position.x, expected[i].x);
    EXPECT_FLOAT_EQ(events[i].position.y, expected[i].y);
  }
  // Played, they press and release the mouse as the device did.
  in.script.Feed(1e9, in.tracker);
  // kPlay has no button release, so only the Up recorded for the focus loss can let go.
  EXPECT_FALSE(in.tracker.IsPressed(kMousePointerId));
}

TEST(RunPointerSink, LiveEventsReachTheTrackerAndAReplayListensToNone) {
  Input live;
  // Just the press and the first move, leaving the mouse held.
  for (size_t i = 0; i < 2; ++i) live.input.Handle(kPlay[i]);
  EXPECT_TRUE(live.tracker.IsPressed(kMousePointerId));
  live.input.Handle(FocusLost());
  EXPECT_FALSE(live.tracker.IsPressed(kMousePointerId));
  EXPECT_TRUE(live.script.Events().empty());

  Input replay;
  replay.sink.Ignore();
  // Ignoring wins even with a script set to record into.
  replay.sink.Record(replay.script);
  replay.Play();
  EXPECT_TRUE(replay.tracker.TakeFrame().empty());
  EXPECT_TRUE(replay.script.Events().empty());
}

}  // namespace
}  // namespace platform
