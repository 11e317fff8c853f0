#include "Assets/Scripts/Boot/ViewShares.h"

#include <gtest/gtest.h>

#include "Assets/Flow/FlowWorld.h"
#include "platform/core/Quaternion.h"

namespace {

using boot::ViewShares;
using platform::Quaternion;
using platform::Vector3;

// The first level, with a recorder ticking after Main (created after it, as the boot does). The
// player stands still and the enemy idles, so what the camera shows is up to the test.
struct ViewWorld {
  FlowWorld w{{"Level0"}};
  ViewShares* shares = nullptr;
  ViewWorld() {
    shares = &w.scene.CreateObject("Run").AddComponent<ViewShares>(w.M());
    w.Frame();
  }
  ViewShares::Shares Now() const {
    ViewShares::Shares s;
    EXPECT_TRUE(shares->Of(w.level(), s));
    return s;
  }
  // Every viewpoint of the level at one pose, so the real camera sits there from the next frame.
  void AllCamerasAt(Vector3 position, Quaternion rotation) {
    for (VirtualCamera* camera : w.L().object().GetComponentsInChildren<VirtualCamera>())
      camera->transform().SetPositionAndRotation(position, rotation);
  }
};

TEST(ViewShares, TheBattleViewShowsTheEnemysHeadOnEveryTick) {
  ViewWorld v;
  v.w.Frames(200);
  const ViewShares::Shares s = v.Now();
  EXPECT_EQ(s.ticks, 200);  // one tick a frame; the first frame's tick came before the level's load
  EXPECT_DOUBLE_EQ(s.enemyHead, 1.0);
  EXPECT_GT(s.playerBlade, 0.9);  // a blade held still at guard is in view
  EXPECT_DOUBLE_EQ(s.headHidden, 0.0);
  ViewShares::Shares none;
  EXPECT_FALSE(v.shares->Of(nullptr, none));
}

TEST(ViewShares, ACameraLookingAwayShowsNeitherHeadNorBlade) {
  ViewWorld v;
  // Off to the side, its back to both fighters: nothing of the player stands between it and the head.
  v.AllCamerasAt({3, 1.5f, 0.5f}, Quaternion::LookRotation(Vector3{1, 0, 0}));
  v.w.Frames(99);
  const ViewShares::Shares s = v.Now();
  EXPECT_EQ(s.ticks, 99);
  EXPECT_LE(s.enemyHead, 0.02);  // the first tick was still the opening view
  EXPECT_LE(s.playerBlade, 0.02);
  EXPECT_DOUBLE_EQ(s.headHidden, 0.0);
}

TEST(ViewShares, ACameraBehindThePlayersHeadSeesTheEnemysHeadHidden) {
  ViewWorld v;
  const Vector3 enemyHead = Must(v.w.EnemyBody().SegmentAt(2)).transform().TransformPoint({0, 0.13f, 0});
  const Vector3 playerHead = Must(v.w.PlayerBody().SegmentAt(2)).transform().TransformPoint({0, 0.13f, 0});
  const Vector3 back = (playerHead - enemyHead).Normalized();
  v.AllCamerasAt(playerHead + back * 0.6f, Quaternion::LookRotation(-back));
  v.w.Frames(99);
  const ViewShares::Shares s = v.Now();
  EXPECT_GE(s.headHidden, 0.98);
  EXPECT_GE(s.enemyHead, 0.98);  // in the picture, behind the player's head
}

TEST(ViewShares, ALevelsCountEndsWithItAndTheNextLevelStartsItsOwn) {
  ViewWorld v;
  v.w.Frames(49);
  v.w.L().ForceClear();
  v.w.Frame();  // the tick that ended it is its last
  const int ended = v.Now().ticks;
  EXPECT_EQ(ended, 50);
  v.w.Frames(20);  // the clear's wait: the level is still there, nothing more is counted
  EXPECT_EQ(v.Now().ticks, ended);
  ASSERT_TRUE(v.w.RunUntil([&] { return v.w.Count("start") == 2; }, 400));
  v.w.Frames(10);
  const int next = v.Now().ticks;
  EXPECT_GE(next, 10);
  EXPECT_LE(next, 12);
}

}  // namespace
