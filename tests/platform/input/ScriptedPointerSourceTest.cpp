#include <gtest/gtest.h>

#include <algorithm>

#include "InputTestKit.h"
#include "platform/app/PlayerLoop.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/PointerEventSystem.h"
#include "platform/input/PointerTracker.h"
#include "platform/input/ScriptedPointerSource.h"

using namespace platform;
using namespace inputtest;

namespace {

TEST(ScriptedPointerSource, AStrokeDrivesTheEventSystemThroughThePlayerLoop) {
  Screen::SetSize(540, 960);
  TimeControl::Reset();
  Scene scene;
  std::vector<Received> log;
  auto& target = scene.CreateObject("Target");
  target.AddComponent<Recorder>(log, "t");
  scene.CreateObject("Caster").AddComponent<RegionCaster>().target = &target;

  PlayerLoop loop(scene);
  PointerTracker tracker;
  ScriptedPointerSource source;
  // Down at 0.05 s, moves every 0.1 s, up 0.1 s after the last point.
  source.AddStroke(4, 0.05, {{100, 100}, {120, 140}, {140, 180}}, 0.1);
  auto& system = scene.Extension<PointerEventSystem>();
  std::vector<int> downFrames, upFrames;
  loop.AddInputStep([&] {
    source.Feed(Time::unscaledTime(), tracker);
    size_t before = log.size();
    system.Process(tracker.TakeFrame());
    for (size_t i = before; i < log.size(); ++i)
      (log[i].what == "down" ? downFrames : log[i].what == "up" ? upFrames : downFrames).push_back(Time::frameCount());
  });
  for (int i = 0; i < 30; ++i) loop.Frame(0.02);

  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].what, "down");
  EXPECT_EQ(log[0].position, Vector2(100, 100));
  EXPECT_EQ(log[1].what, "up");
  EXPECT_EQ(log[1].position, Vector2(140, 180));
  EXPECT_EQ(log[2].what, "click");
  // 0.05 s falls in frame 3 (t = 0.06); the up at 0.35 s in frame 18 (t = 0.36).
  EXPECT_EQ(downFrames.front(), 3);
  EXPECT_EQ(upFrames, std::vector<int>{18});
  EXPECT_TRUE(source.Finished());
  EXPECT_EQ(system.Pointer(4), nullptr);
  Screen::Reset();
  TimeControl::Reset();
}

// The played log holds events as they arrived: an event added after its time had passed arrives a
// frame late, and fed back from the log it arrives in that same late frame.
TEST(ScriptedPointerSource, ThePlayedLogRepeatsFrameForFrame) {
  ScriptedPointerSource live;
  PointerTracker liveTracker;
  std::vector<ScriptedPointerEvent> played;
  live.Add({0.05, 1, PointerPhase::Down, {10, 10}});
  std::vector<int> liveCounts;
  for (int frame = 1; frame <= 6; ++frame) {
    liveCounts.push_back(live.Feed(0.02 * frame, liveTracker, &played));
    if (frame == 3) live.Add({0.01, 1, PointerPhase::Move, {20, 20}});  // already due
  }
  EXPECT_EQ(liveCounts, (std::vector<int>{0, 0, 1, 1, 0, 0}));
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].time, 0.02 * 3);
  EXPECT_EQ(played[1].time, 0.02 * 4);
  EXPECT_EQ(played[1].position, Vector2(20, 20));

  ScriptedPointerSource replay;
  PointerTracker replayTracker;
  for (const ScriptedPointerEvent& e : played) replay.Add(e);
  std::vector<int> replayCounts;
  for (int frame = 1; frame <= 6; ++frame) replayCounts.push_back(replay.Feed(0.02 * frame, replayTracker));
  EXPECT_EQ(replayCounts, liveCounts);
}

TEST(ScriptedPointerSource, ALongRunKeepsOnlyWhatIsStillToPlay) {
  ScriptedPointerSource source;
  PointerTracker tracker;
  size_t largest = 0;
  int sent = 0;
  // A bot's life: a short stroke added every second, fed at 60 frames a second for an hour.
  for (int frame = 0; frame < 60 * 3600; ++frame) {
    const double now = frame / 60.0;
    if (frame % 60 == 0) source.AddStroke(0, now + 0.1, {{1, 1}, {2, 2}, {3, 3}}, 1.0 / 60);
    sent += source.Feed(now, tracker);
    tracker.TakeFrame();
    source.ForgetPlayed();
    largest = std::max(largest, source.Events().size());
  }
  EXPECT_EQ(sent, 3600 * 5);  // down, two moves, up, leave per stroke, none lost to forgetting
  EXPECT_LE(largest, 520u);   // bounded by the forgetting threshold, not by the hour's 18 000 events
}

}  // namespace
