/*
 * Starts coroutines on a component and checks in which frames their steps run and what ends them.
 * The first step runs inside the start call; later ones run in a routine pass between OnFrame and
 * OnLateFrame. Each routine writes the frame numbers of its steps into a trace, while a guard
 * inside the coroutine shows when its frame is released. Traces are locals of the tests and
 * routines hold references to them, so a routine must have ended before its trace goes out of
 * scope.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "tests/platform/scene/SceneFixture.h"

using namespace platform;
using namespace platform::test;

namespace {

// Records the frame of every step; `alive` drops when the coroutine frame is destroyed.
struct Trace {
  std::vector<int> frames;
  bool alive = false;
  // Set by the last statement of a routine, so it stays false when the routine is ended from
  // outside.
  bool finished = false;
};

// Lives as a local of the coroutine, so its destructor runs when the body completes and also when
// a suspended coroutine is destroyed.
struct FrameGuard {
  explicit FrameGuard(Trace& t) : trace(t) { trace.alive = true; }
  ~FrameGuard() { trace.alive = false; }
  Trace& trace;
};

// Leaves waits + 1 entries when it runs to its end: 2 waits begun in frame 0 give 0, 1, 2.
Routine EveryFrame(Trace& t, int waits) {
  FrameGuard guard(t);
  for (int i = 0; i < waits; ++i) {
    t.frames.push_back(Time::frameCount());
    co_await NextFrame();
  }
  t.frames.push_back(Time::frameCount());
  t.finished = true;
}

// Leaves two entries, the frame in which the wait began and the one in which it ended.
Routine WaitSeconds(Trace& t, float seconds) {
  FrameGuard guard(t);
  t.frames.push_back(Time::frameCount());
  co_await Seconds(seconds);
  t.frames.push_back(Time::frameCount());
  t.finished = true;
}

class RoutineTest : public SceneTest {
 protected:
  // Order matters: the base fixture has already built the scene, and the owner below is added to
  // this object.
  SceneObject& holder = scene.CreateObject("holder");
  Probe& owner = AddProbe(holder, "owner");
};

}  // namespace

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
  Trace t;
  owner.StartRoutine(EveryFrame(t, 2));
  EXPECT_EQ(t.frames, (std::vector<int>{0}));
  EXPECT_EQ(scene.LiveRoutineCount(), 1);
  Frames(1);
  EXPECT_EQ(t.frames, (std::vector<int>{0, 1}));
  // Two frames more than the routine needs, to show that a finished routine is not resumed.
  Frames(3);
  EXPECT_EQ(t.frames, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(t.finished);
  EXPECT_FALSE(t.alive);
  EXPECT_EQ(scene.LiveRoutineCount(), 0);
}

TEST_F(RoutineTest, RoutineThatNeverWaitsEndsInTheStartCall) {
  Trace t;
  // With no waits the body never suspends, so it is over before the call returns.
  owner.StartRoutine(EveryFrame(t, 0));
  EXPECT_TRUE(t.finished);
  EXPECT_FALSE(t.alive);
  EXPECT_EQ(scene.LiveRoutineCount(), 0);
}

TEST_F(RoutineTest, RoutinesResumeAfterTheFrameTickInStartOrder) {
  Trace a, b;
  std::vector<std::string> order;
  // The captures live in the lambda object and not in the coroutine, so the lambda must outlive
  // the routines made from it; the same holds for the capturing routines in the tests below.
  auto tagged = [&](const char* tag) -> Routine {
    for (int i = 0; i < 2; ++i) {
      order.push_back(tag);
      co_await NextFrame();
    }
  };
  owner.recordTicks = false;
  owner.onFrame = [&](Probe& self) {
    order.push_back("frame");
    if (Time::frameCount() == 1) {
      self.StartRoutine(tagged("a"));  // first step now; the next in frame 2's routine pass
      self.StartRoutine(tagged("b"));
    }
  };
  owner.onLateFrame = [&](Probe&) { order.push_back("late"); };
  Frames(3);
  // In frame 3 both routines resume once more, but only to leave their loop, so they add no tag.
  EXPECT_EQ(order, (std::vector<std::string>{"frame", "a", "b", "late", "frame", "a", "b", "late", "frame", "late"}));
}

struct SecondsCase {
  double fps;
  float timeScale;
  // Three seconds of scaled time, 3 * fps / timeScale: at 60 fps and half speed that is 360.
  int expectFrames;
};

class SecondsWait : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(SecondsWait, ResumesAtTheExactFrame) {
  const SecondsCase c = GetParam();
  Time::SetTimeScale(c.timeScale);
  Trace t;
  Frames(7, 1.0 / c.fps);  // start part-way through a run
  owner.onFrame = [&](Probe& self) {
    if (Time::frameCount() == 8) self.StartRoutine(WaitSeconds(t, 3));
  };
  // The five spare frames let a late resume show up as a wrong frame number, and keep a wait that
  // does not end from looping for good.
  for (int i = 0; i < c.expectFrames + 5 && !t.finished; ++i) Frames(1, 1.0 / c.fps);
  ASSERT_TRUE(t.finished);
  // At 60 fps this is {8, 188}. Frame times such as 1/60 are not exact in binary, so a plain
  // running sum could fall just short of 3 and resume a frame late.
  EXPECT_EQ(t.frames, (std::vector<int>{8, 8 + c.expectFrames}));
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SecondsWait,
                         ::testing::Values(SecondsCase{60, 1, 180}, SecondsCase{50, 1, 150}, SecondsCase{30, 1, 90},
                                           SecondsCase{144, 1, 432}, SecondsCase{25, 1, 75},
                                           SecondsCase{60, 0.5f, 360}),
                         [](const ::testing::TestParamInfo<SecondsCase>& p) {
                           // Test names may not contain a dot, so the scale is written as a
                           // percentage: 0.5 becomes 50, which also tells the two 60 fps cases
                           // apart.
                           return std::to_string(static_cast<int>(p.param.fps)) + "fps_scale" +
                                  std::to_string(static_cast<int>(p.param.timeScale * 100));
                         });

TEST_F(RoutineTest, ZeroSecondsStillWaitsAFrame) {
  Trace t;
  owner.StartRoutine(WaitSeconds(t, 0));
  // A wait of zero still suspends, unlike Until, which goes straight on when its condition already
  // holds.
  EXPECT_FALSE(t.finished);
  Frames(1);
  EXPECT_EQ(t.frames, (std::vector<int>{0, 1}));
}

TEST_F(RoutineTest, UntilTestsAtOnceThenOncePerFrame) {
  bool ready = false;
  int tests = 0;
  std::vector<int> frames;
  auto routine = [&]() -> Routine {
    co_await Until([&] {
      ++tests;
      return true;
    });
    frames.push_back(Time::frameCount());  // held already: no wait
    co_await Until([&] {
      ++tests;
      return ready;
    });
    frames.push_back(Time::frameCount());
  };
  owner.onFrame = [&](Probe& self) {
    if (Time::frameCount() == 2) self.StartRoutine(routine());
    if (Time::frameCount() == 5) ready = true;
  };
  Frames(2);
  EXPECT_EQ(frames, (std::vector<int>{2}));
  EXPECT_EQ(tests, 2);  // the routine pass of the frame that began the wait does not test again
  // Frames 3 and 4 test once each, taking the count from 2 to 4.
  Frames(2);
  EXPECT_EQ(tests, 4);
  Frames(1);  // ready set in frame 5's frame tick, seen in the same frame's routine pass
  EXPECT_EQ(frames, (std::vector<int>{2, 5}));
  EXPECT_EQ(tests, 5);
  Frames(2);
  // A condition that has held is not tested again.
  EXPECT_EQ(tests, 5);
}

TEST_F(RoutineTest, RoutineEndsWhenItsObjectIsDestroyed) {
  Trace t;
  owner.StartRoutine(EveryFrame(t, 100));
  Frames(2);
  scene.Destroy(holder);
  // Destroy is only a request; the coroutine stays suspended until the end of the frame is
  // processed, called directly here.
  EXPECT_TRUE(t.alive);
  scene.EndOfFrame();
  EXPECT_FALSE(t.alive);
  EXPECT_EQ(scene.LiveRoutineCount(), 0);
  Frames(2);
  // One step in the start call and one in each of the first two frames; the last two frames add
  // none.
  EXPECT_EQ(t.frames.size(), 3u);
}

TEST_F(RoutineTest, RoutineEndsWhenItsComponentIsDestroyed) {
  Trace t;
  owner.StartRoutine(EveryFrame(t, 100));
  scene.Destroy(owner);
  Frames(1);  // resumed once more in the frame of the request, then gone
  EXPECT_FALSE(t.alive);
  EXPECT_EQ(t.frames, (std::vector<int>{0, 1}));
}

TEST_F(RoutineTest, RoutineEndsWhenItsObjectIsDeactivated) {
  Trace t;
  owner.StartRoutine(EveryFrame(t, 100));
  Frames(1);
  holder.SetActive(false);
  // Unlike destruction, deactivation ends the routine inside the call, with no frame in between.
  EXPECT_FALSE(t.alive);
  holder.SetActive(true);  // not brought back
  Frames(2);
  EXPECT_EQ(t.frames, (std::vector<int>{0, 1}));
  EXPECT_EQ(scene.LiveRoutineCount(), 0);
}

TEST_F(RoutineTest, RoutineOfADisabledComponentGoesOn) {
  Trace t;
  owner.StartRoutine(EveryFrame(t, 100));
  owner.SetEnabled(false);
  Frames(2);
  EXPECT_EQ(t.frames, (std::vector<int>{0, 1, 2}));
  // The routine has most of its waits left, and its guard writes to the trace when destroyed, so
  // it is ended while the trace still exists.
  owner.StopAllRoutines();
  EXPECT_FALSE(t.alive);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObject) {
  Trace t;
  auto routine = [&](int waitsBefore) -> Routine {
    FrameGuard guard(t);
    for (int i = 0; i < waitsBefore; ++i) co_await NextFrame();
    // A coroutine cannot be destroyed while it is executing, so the one running here has to be
    // released at its next wait.
    holder.SetActive(false);
    t.frames.push_back(Time::frameCount());  // the step itself runs on to its next wait
    co_await NextFrame();
    // Marks a step that must not happen; the size check below would then see 2 entries.
    t.frames.push_back(-1);
  };
  for (int waitsBefore : {0, 2}) {  // in the first step (inside the start call), and in a later one
    SCOPED_TRACE(testing::Message() << "after " << waitsBefore << " waits");
    t = Trace{};
    // The previous round left the object inactive; in the first round this changes nothing.
    holder.SetActive(true);
    owner.StartRoutine(routine(waitsBefore));
    Frames(4);
    EXPECT_EQ(t.frames.size(), 1u);
    EXPECT_FALSE(t.alive);
    EXPECT_EQ(scene.LiveRoutineCount(), 0);
  }
}

TEST_F(RoutineTest, RoutineThatStopsItselfOrDestroysItsObject) {
  Trace stopper;
  auto stopSelf = [&]() -> Routine {
    FrameGuard guard(stopper);
    co_await NextFrame();
    // Called from inside the routine it stops: the step goes on, records frame 1 and is released
    // at the wait that follows.
    owner.StopAllRoutines();
    stopper.frames.push_back(Time::frameCount());
    co_await NextFrame();
    stopper.frames.push_back(-1);
  };
  owner.StartRoutine(stopSelf());
  Frames(3);
  EXPECT_EQ(stopper.frames, (std::vector<int>{1}));
  EXPECT_FALSE(stopper.alive);

  Trace destroyer;
  auto destroySelf = [&]() -> Routine {
    FrameGuard guard(destroyer);
    co_await NextFrame();
    scene.Destroy(holder);
    destroyer.frames.push_back(Time::frameCount());
    co_await NextFrame();
    destroyer.frames.push_back(-1);
  };
  // Stopping all routines does not bar new ones. Three frames have passed, so the step after the
  // first wait runs in frame 4, and the object goes at the end of that frame.
  owner.StartRoutine(destroySelf());
  Frames(3);
  EXPECT_EQ(destroyer.frames, (std::vector<int>{4}));
  EXPECT_FALSE(destroyer.alive);
}

TEST_F(RoutineTest, RoutineStartedFromARoutine) {
  Trace inner, outer;
  auto outerRoutine = [&]() -> Routine {
    FrameGuard guard(outer);
    outer.frames.push_back(Time::frameCount());
    co_await NextFrame();
    owner.StartRoutine(EveryFrame(inner, 2));  // its first step runs here, inside the outer step
    outer.frames.push_back(Time::frameCount());
    co_await NextFrame();
    outer.frames.push_back(Time::frameCount());
  };
  owner.StartRoutine(outerRoutine());
  Frames(1);
  // A routine started during the routine pass is not resumed again in that same pass, or this
  // would read {1, 1}.
  EXPECT_EQ(inner.frames, (std::vector<int>{1}));
  EXPECT_EQ(scene.LiveRoutineCount(), 2);
  Frames(3);
  EXPECT_EQ(outer.frames, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(inner.frames, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(inner.alive);
  EXPECT_FALSE(outer.alive);
}

TEST_F(RoutineTest, InnerRoutineDeactivatesTheOuterRoutinesObject) {
  // The outer routine is still running (the inner one starts inside its step) when it is ended.
  SceneObject& other = scene.CreateObject("other");
  // The inner routine belongs to this other object, so it survives when the holder is deactivated.
  Probe& otherOwner = AddProbe(other, "other");
  Trace outer, inner;
  auto innerRoutine = [&]() -> Routine {
    FrameGuard guard(inner);
    // Reached in frame 1 from within the outer routine's step, so the outer one is ended while
    // still on the call stack.
    holder.SetActive(false);
    co_await NextFrame();
    inner.frames.push_back(Time::frameCount());
  };
  auto outerRoutine = [&]() -> Routine {
    FrameGuard guard(outer);
    co_await NextFrame();
    otherOwner.StartRoutine(innerRoutine());
    outer.frames.push_back(Time::frameCount());
    co_await NextFrame();
    outer.frames.push_back(-1);
  };
  owner.StartRoutine(outerRoutine());
  Frames(3);
  EXPECT_EQ(outer.frames, (std::vector<int>{1}));
  EXPECT_FALSE(outer.alive);
  EXPECT_EQ(inner.frames, (std::vector<int>{2}));
  EXPECT_EQ(scene.LiveRoutineCount(), 0);
}

TEST_F(RoutineTest, RoutineStartedOnAnInactiveObjectEndsAfterItsFirstStep) {
  holder.SetActive(false);
  Trace t;
  // The start is accepted: the first step runs, and the routine is dropped at its first wait.
  owner.StartRoutine(EveryFrame(t, 3));
  EXPECT_EQ(t.frames.size(), 1u);
  EXPECT_FALSE(t.alive);
  EXPECT_EQ(scene.LiveRoutineCount(), 0);
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedAndEnds) {
  LogCapture log;
  Trace other;
  auto failing = []() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("routine failed");
  };
  owner.StartRoutine(failing());
  owner.StartRoutine(EveryFrame(other, 3));
  // The failure comes in frame 1, and the routine started after it still resumes in frames 1, 2
  // and 3.
  Frames(4);
  EXPECT_EQ(log.Count(LogLevel::Exception, "routine failed"), 1);
  EXPECT_TRUE(other.finished);
  EXPECT_EQ(scene.LiveRoutineCount(), 0);

  // A throwing condition ends its routine too, logged once rather than every frame.
  int tests = 0;
  auto badCondition = [&]() -> Routine {
    co_await Until([&]() -> bool {
      // The first test, inside the start call, returns false so that the wait begins; the second
      // throws from the routine pass of the next frame.
      if (++tests > 1) throw std::runtime_error("condition failed");
      return false;
    });
  };
  owner.StartRoutine(badCondition());
  Frames(5);
  EXPECT_EQ(log.Count(LogLevel::Exception, "condition failed"), 1);
  EXPECT_EQ(scene.LiveRoutineCount(), 0);
}

TEST_F(RoutineTest, StopAllRoutinesEndsOnlyThatComponentsRoutines) {
  // On the same object as the owner, so the test tells stopping by component from stopping by
  // object.
  Probe& second = AddProbe(holder, "second");
  Trace a, b;
  owner.StartRoutine(EveryFrame(a, 10));
  second.StartRoutine(EveryFrame(b, 10));
  owner.StopAllRoutines();
  EXPECT_FALSE(a.alive);
  EXPECT_TRUE(b.alive);
  Frames(1);
  EXPECT_EQ(b.frames.size(), 2u);
  second.StopAllRoutines();  // before the traces go out of scope
  EXPECT_FALSE(b.alive);
}
