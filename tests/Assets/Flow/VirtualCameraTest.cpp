/*
 * Checks how a manager moves one real camera between prioritised viewpoints, with frame times fed
 * in by hand. ManualStart gathers a level's viewpoints by priority, and ManualUpdate then places
 * the real camera. With nothing to blend from, it goes straight onto the leading viewpoint;
 * otherwise it lands between the previous and the active one, at the fraction 1 - exp(-time *
 * factor). A priority change or a destroyed viewpoint shows at the next update.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CameraRig.h"

using platform::Quaternion;
using platform::Vector3;

namespace {

// A level with three viewpoints under it and the real camera, with a blend factor of 2 per second.
class VirtualCameraTest : public ::testing::Test, protected CameraRig {
 protected:
  // Writes the priority field directly, as the viewpoint is set up before a test starts the
  // manager; later changes go through SetPriority.
  VirtualCamera& AddCamera(const char* name, int priority, Vector3 at, float yaw, float fov) {
    auto& o = scene.CreateObject(name, &levelObject.transform());
    o.transform().SetPosition(at);
    o.transform().SetRotation(Quaternion::Euler(0, yaw, 0));
    auto& c = o.AddComponent<VirtualCamera>();
    c.priority = priority;
    c.fieldOfView = fov;
    return c;
  }
  void Start() { manager.ManualStart(&real, &level, setting); }
  // Compares exactly, without a tolerance, so a camera still part way through a blend does not
  // pass.
  void ExpectOn(const VirtualCamera& c) {
    EXPECT_EQ(real.transform().Position(), c.transform().Position());
    EXPECT_EQ(real.transform().Rotation(), c.transform().Rotation());
    EXPECT_EQ(real.fieldOfView, c.FieldOfView());
  }
  void EndFrame() { scene.EndOfFrame(); }

  // These initialisers need the scene and level object of CameraRig, which exist by then because
  // bases are constructed first. Creation order (5, 0, 1) differs from priority order, so an
  // unsorted member list is noticed.
  VirtualCamera& start = AddCamera("Start", 5, {0, 3, -6}, 0, 40);
  VirtualCamera& battle = AddCamera("Battle", 0, {2, 2, -3}, 30, 60);
  VirtualCamera& failed = AddCamera("Failed", 1, {-2, 1, 2}, 180, 80);
  VirtualCameraManager::Setting setting{2};
};

TEST_F(VirtualCameraTest, FirstUpdateAfterALoadSnapsToTheHighest) {
  // Far from all three viewpoints, so a blend from the old pose could not pass for a snap.
  real.transform().SetPosition({100, 100, 100});
  Start();
  ASSERT_EQ(manager.Members().size(), 3u);
  EXPECT_EQ(manager.Members()[0].Get(), &start);
  EXPECT_EQ(manager.Members()[1].Get(), &failed);
  manager.ManualUpdate(1.0f / 60);
  ExpectOn(start);
}

TEST_F(VirtualCameraTest, BlendFactorsPerFrameAfterASwitch) {
  Start();
  manager.ManualUpdate(1.0f / 60);
  battle.SetPriority(10);
  const float dt = 1.0f / 50;
  const Vector3 p = start.transform().Position(), c = battle.transform().Position();
  for (int frame = 1; frame <= 5; ++frame) {
    manager.ManualUpdate(dt);
    // The fraction comes from the total time since the switch, not from the last pose. Frame 1
    // gives 1 - exp(-0.04) = 0.039, a view of about 40.8; frame 5 gives 1 - exp(-0.2) = 0.181,
    // about 43.6.
    const float t = 1 - std::exp(-(static_cast<float>(frame) * dt * 2));
    SCOPED_TRACE(frame);
    EXPECT_NEAR(real.transform().Position().x, p.x + (c.x - p.x) * t, 1e-5f);
    EXPECT_NEAR(real.transform().Position().z, p.z + (c.z - p.z) * t, 1e-5f);
    EXPECT_NEAR(real.fieldOfView, 40 + (60 - 40) * t, 1e-4f);
    const Quaternion q = Quaternion::Lerp(start.transform().Rotation(), battle.transform().Rotation(), t);
    EXPECT_NEAR(Quaternion::Dot(real.transform().Rotation(), q), 1, 1e-6f);
  }
  // The first blended frame already used one frame's time.
  EXPECT_NEAR(manager.BlendTime(), 5 * dt, 1e-6f);
}

TEST_F(VirtualCameraTest, SamePriorityOrAChangeKeepingTheLeaderDoesNotResetTheBlend) {
  Start();
  manager.ManualUpdate(0.02f);
  battle.SetPriority(10);
  manager.ManualUpdate(0.1f);
  manager.ManualUpdate(0.1f);
  battle.SetPriority(10);  // same value
  failed.SetPriority(2);   // re-sorts, battle still first
  manager.ManualUpdate(0.1f);
  // Three updates of 0.1 s since the switch; a reset by either later SetPriority would leave 0.1.
  EXPECT_NEAR(manager.BlendTime(), 0.3f, 1e-6f);
  EXPECT_EQ(manager.PreviousCamera(), &start);
}

TEST_F(VirtualCameraTest, ASwitchDuringABlendStartsFromTheOldTarget) {
  Start();
  manager.ManualUpdate(0.02f);
  battle.SetPriority(10);
  manager.ManualUpdate(0.1f);  // part way from start to battle
  failed.SetPriority(1000);
  const float dt = 0.02f;
  manager.ManualUpdate(dt);
  EXPECT_EQ(manager.PreviousCamera(), &battle);
  // Blend time restarts at the switch, so t is about 0.039 and x is 2 - 4 * 0.039 = 1.84, close to
  // battle.
  const float t = 1 - std::exp(-dt * 2);
  const Vector3 b = battle.transform().Position(), f = failed.transform().Position();
  // The real camera jumps from its blended pose to near the battle camera, read at its own pose.
  EXPECT_NEAR(real.transform().Position().x, b.x + (f.x - b.x) * t, 1e-5f);
  EXPECT_NEAR(real.fieldOfView, 60 + (80 - 60) * t, 1e-4f);
}

TEST_F(VirtualCameraTest, LoweringTheActiveCameraBlendsBackFromIt) {
  Start();
  manager.ManualUpdate(0.02f);
  start.SetPriority(0);  // failed (1) is now first
  manager.ManualUpdate(0.02f);
  EXPECT_EQ(manager.GetActiveCamera(), &failed);
  EXPECT_EQ(manager.PreviousCamera(), &start);
}

TEST_F(VirtualCameraTest, AMovingViewpointIsFollowedDuringTheBlend) {
  Start();
  manager.ManualUpdate(0.02f);
  battle.SetPriority(10);
  manager.ManualUpdate(0.02f);
  battle.transform().SetPosition({20, 2, -3});
  manager.ManualUpdate(0.02f);
  // Two frames of 0.02 s have passed since the switch, so t is about 0.077 and x about 1.54,
  // measured to the target's new position.
  const float t = 1 - std::exp(-0.04f * 2);
  EXPECT_NEAR(real.transform().Position().x, 0 + 20 * t, 1e-4f);
}

TEST_F(VirtualCameraTest, DestroyingTheSourceEndsTheBlend) {
  Start();
  manager.ManualUpdate(0.02f);
  battle.SetPriority(10);
  manager.ManualUpdate(0.02f);
  scene.Destroy(start.object());
  EndFrame();
  EXPECT_EQ(manager.Members().size(), 2u);  // it left the manager
  manager.ManualUpdate(0.02f);
  // Only 0.04 s of blending had passed, so the exact match comes from losing the source, not from
  // a finished blend.
  ExpectOn(battle);  // snapped
}

TEST_F(VirtualCameraTest, DestroyingTheTargetSwitchesToTheNextMember) {
  Start();
  manager.ManualUpdate(0.02f);
  scene.Destroy(start.object());
  EndFrame();
  manager.ManualUpdate(0.02f);
  // With start gone, failed (1) outranks battle (0).
  EXPECT_EQ(manager.GetActiveCamera(), &failed);
  ExpectOn(failed);  // the source is gone, so there is nothing to blend from
}

TEST_F(VirtualCameraTest, NegativeBlendFactorStaysOnTheSource) {
  // Unclamped, 1 - exp(0.5 * 3) would be about -3.5 and push the camera away from the target; the
  // expected fraction is 0.
  setting.blendFactor = -3;
  Start();
  manager.ManualUpdate(0.02f);
  battle.SetPriority(10);
  manager.ManualUpdate(0.5f);
  EXPECT_EQ(real.transform().Position(), start.transform().Position());
  EXPECT_EQ(real.fieldOfView, 40);
}

TEST_F(VirtualCameraTest, AStartReplacesTheMembersAndOnlyActiveOnesJoin) {
  Start();
  failed.object().SetActive(false);
  Start();
  // Two rather than five: the second start drops the earlier list, and the inactive viewpoint is
  // passed over.
  EXPECT_EQ(manager.Members().size(), 2u);
  platform::SceneObject& other = scene.CreateObject("Other level", &root.transform());
  Level& otherLevel = other.AddComponent<Level>();
  auto& lone = scene.CreateObject("Lone", &other.transform()).AddComponent<VirtualCamera>();
  lone.fieldOfView = 33;
  manager.ManualStart(&real, &otherLevel, setting);
  // The first level's viewpoints still exist, but only those under the level passed in are
  // gathered.
  ASSERT_EQ(manager.Members().size(), 1u);
  manager.ManualUpdate(0.02f);
  ExpectOn(lone);
}

TEST_F(VirtualCameraTest, NoCameraLeavesTheRealCameraWhereItIs) {
  platform::SceneObject& empty = scene.CreateObject("Empty level", &root.transform());
  Level& emptyLevel = empty.AddComponent<Level>();
  real.transform().SetPosition({7, 7, 7});
  manager.ManualStart(&real, &emptyLevel, setting);
  manager.ManualUpdate(0.02f);
  EXPECT_EQ(manager.GetActiveCamera(), nullptr);
  EXPECT_EQ(real.transform().Position(), (Vector3{7, 7, 7}));
}

}  // namespace
