// A stroke that is still in progress when the next level loads, through the real event system
// into the real game: what can it do to the new enemy before the player has pressed again?
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "FlowWorld.h"
#include "platform/input/PointerEventSystem.h"
#include "platform/input/PointerTracker.h"

namespace {

using platform::Vector2;

// The strongest gesture there is, in normalised screen units (the short side spans 1): a flick up
// from the centre, then a cut down across the whole screen, `seconds` each way.
Vector2 Gesture(double t, double seconds) {
  const double up = 0.9, low = -0.3, rest = 0.5;
  double y = rest;
  if (t < seconds) y = rest + (up - rest) * (t / seconds);
  else if (t < 2 * seconds) y = up + (low - up) * ((t - seconds) / seconds);
  else y = low;
  return {0.5f, static_cast<float>(y + 0.4)};
}

// The last level with the table's enemy and katana, the fighters 1.3 m apart: where the opening cut
// reaches and kills (the shipped level's own enemy is too tough for one cut).
std::string ReachLevel() {
  std::ifstream in(std::filesystem::path(BAMBOO_ASSET_ROOT) / "Levels/Level9.json");
  nlohmann::ordered_json level = nlohmann::ordered_json::parse(in);
  level["name"] = "Reach";
  level["components"][0].erase("enemyRagdollPrefab");
  level["components"][0].erase("enemyKatanaPrefab");
  for (auto& child : level["children"])
    if (child["name"] == "Enemy") child["transform"]["position"][2] = 1.3;
  return level.dump();
}

struct Outcome {
  float enemyHpAfter;  // the head's hit points ratio 0.6 s after the load
  bool enemyDead;
};

// Clears the first level at once; the next level loads at the frame after the overlay's wait. The finger
// goes down `pressFrames` frames before that load (negative: after it) and plays `gesture` so that
// its cut starts `cutDelay` seconds after the load.
// With `liftAt` ≥ 0 the finger lifts at that frame after the load and presses again at the next.
Outcome PlayAcrossLoad(int pressFrames, double cutDelay, double seconds, int liftAt = -1) {
  FlowWorld w({"Reach", "Reach"}, -1, {{"Reach", ReachLevel()}});
  platform::PointerTracker tracker;
  auto& events = w.scene.Extension<platform::PointerEventSystem>();
  const float side = static_cast<float>(std::min(platform::Screen::width(), platform::Screen::height()));
  w.Frame();
  FlowWorld::KillHead(w.EnemyBody());
  Level* first = w.level();
  // The load frame is the same in every run: 1 + the kill's frame + the wait, in whole frames.
  const int load = 1 + 1 + static_cast<int>(std::lround(Main::ClearedWaitSeconds / FlowWorld::kFrame)) + 1;
  const double gestureStart = load * FlowWorld::kFrame + cutDelay - seconds;
  bool pressed = false;
  int loadedAt = -1;
  for (int frame = 2; frame < load + 60; ++frame) {
    const double now = frame * FlowWorld::kFrame;
    if (frame >= load - pressFrames) {
      const Vector2 p = Gesture(std::max(0.0, now - gestureStart), seconds) * side;
      if (liftAt >= 0 && frame == load + liftAt) {
        tracker.Up(0, p);
        pressed = false;
      } else if (!pressed) {
        tracker.Down(0, p);
        pressed = true;
      } else {
        tracker.Move(0, p);
      }
    }
    events.Process(tracker.TakeFrame());
    w.Frame();
    if (loadedAt < 0 && w.level() && w.level() != first) loadedAt = frame;
    if (loadedAt >= 0 && frame - loadedAt >= 30) break;
  }
  EXPECT_EQ(loadedAt, load) << "the next level loaded at another frame than expected";
  if (loadedAt < 0) return {1, false};
  return {w.EnemyBody().HpRatio(), w.EnemyBody().IsDead()};
}

// Gestures whose cut kills the new enemy in its opening view when the finger goes down after the
// load (the stroke is fair play then). Held down across the load, the same stroke must do nothing
// to it; lifted and pressed again, it counts once more.
TEST(SpawnSwing, AStrokeHeldAcrossALoadDoesNotSwingTheNewFighter) {
  struct Case {
    double gestureSeconds, cutDelay;
  };
  for (const Case c : {Case{0.06, 0.04}, Case{0.10, 0.0}, Case{0.10, 0.08}, Case{0.16, 0.20}}) {
    SCOPED_TRACE(testing::Message() << "gesture " << c.gestureSeconds << " s, cut at +" << c.cutDelay << " s");
    const Outcome fresh = PlayAcrossLoad(-1, c.cutDelay, c.gestureSeconds);
    ASSERT_TRUE(fresh.enemyDead) << "the case no longer kills: pick another";
    const Outcome held = PlayAcrossLoad(20, c.cutDelay, c.gestureSeconds);
    EXPECT_FALSE(held.enemyDead);
    EXPECT_EQ(held.enemyHpAfter, 1.0f);
    // Lifted at the first frame after the load and pressed at the next: a cut that has not begun
    // by that second press is fair play again.
    if (c.cutDelay + 1e-9 >= 2 * FlowWorld::kFrame) {
      const Outcome pressedAgain = PlayAcrossLoad(20, c.cutDelay, c.gestureSeconds, /*liftAt=*/1);
      EXPECT_TRUE(pressedAgain.enemyDead);
    }
  }
}

}  // namespace
