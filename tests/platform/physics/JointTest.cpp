#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PhysicsFixture.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"

namespace physics_test {
namespace {

struct DriveCase {
  const char* name;
  AngularDrive drive;
  float maxSagDegrees;
  float minSagDegrees;
};

class JointDrive : public ::testing::TestWithParam<DriveCase> {};

// A 2 kg, 0.5 m rod sticking out sideways from a joint held to the world.
TEST_P(JointDrive, HoldsAPoseAgainstGravity) {
  PhysicsScene s;
  SceneObject& rod = s.Object("rod", {0, 2, 0}, Quaternion::AngleAxis(-90, {0, 0, 1}));  // local y → world +x
  auto& c = rod.AddComponent<CapsuleCollider>();
  c.radius = 0.04f;
  c.height = 0.5f;
  c.center = {0, 0.25f, 0};
  rod.AddComponent<RigidBody>().mass = 2;
  auto& j = rod.AddComponent<ConfigurableJoint>();
  j.angularDrive = GetParam().drive;
  float maxSag = 0;
  for (int i = 0; i < 100; ++i) {
    s.world.Simulate(0.02f);
    maxSag = std::max(maxSag, std::asin(std::min(1.0f, std::fabs(rod.transform().Up().y))) * 57.2958f);
    ASSERT_LT(rod.transform().Position().Magnitude() - 2, 0.01f);  // the anchor stays put
  }
  EXPECT_LE(maxSag, GetParam().maxSagDegrees) << GetParam().name;
  EXPECT_GE(maxSag, GetParam().minSagDegrees) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Drives, JointDrive,
    ::testing::Values(DriveCase{"none", AngularDrive{}, 90, 60},
                      DriveCase{"spring as asked", AngularDrive{200, 2, false, 0, 0}, 2.5f, 0},
                      DriveCase{"servo", AngularDrive{0, 0, true, 50, 10}, 2.5f, 0},
                      // Bullet's stability cap makes the same spring far softer.
                      DriveCase{"capped spring", AngularDrive{200, 2, true, 0, 0}, 45, 5}),
    [](const auto& p) {
      std::string n = p.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(JointDrive, TargetRotationTurnsTheSegmentRelativeToItsStartPose) {
  PhysicsScene s;
  s.world.Settings().gravity = {0, 0, 0};
  SceneObject& rod = s.Object("rod", {0, 0, 0}, Quaternion::AngleAxis(30, {0, 1, 0}));
  rod.AddComponent<BoxCollider>().size = {0.1f, 0.5f, 0.1f};
  rod.AddComponent<RigidBody>();
  auto& j = rod.AddComponent<ConfigurableJoint>();
  j.angularDrive = AngularDrive{0, 0, true, 20, 3};
  j.targetRotation = Quaternion::AngleAxis(40, {1, 0, 0});
  s.Step(100);
  Quaternion want = Quaternion::AngleAxis(30, {0, 1, 0}) * Quaternion::AngleAxis(40, {1, 0, 0});
  EXPECT_LT(Quaternion::Angle(rod.transform().Rotation(), want), 1.0f);
  EXPECT_NEAR(j.CurrentAngles().x, 40, 1.0f);
}

TEST(JointLimits, LockedAndLimitedAxesHold) {
  PhysicsScene s;
  SceneObject& rod = s.Object("rod", {0, 2, 0}, Quaternion::AngleAxis(-90, {0, 0, 1}));
  auto& c = rod.AddComponent<CapsuleCollider>();
  c.radius = 0.04f;
  c.height = 0.5f;
  c.center = {0, 0.25f, 0};
  rod.AddComponent<RigidBody>();
  auto& j = rod.AddComponent<ConfigurableJoint>();
  j.angularX.motion = JointMotion::Locked;
  j.angularY.motion = JointMotion::Locked;
  j.angularZ.motion = JointMotion::Limited;  // gravity turns the tip from +x towards -y: negative about z
  j.angularZ.low = -10;
  j.angularZ.high = 30;
  s.Step(100);
  Vector3 a = j.CurrentAngles();
  EXPECT_NEAR(a.z, -10, 1.5f);
  EXPECT_NEAR(std::asin(-rod.transform().Up().y) * 57.2958f, 10, 1.5f);
  EXPECT_NEAR(a.x, 0, 0.5f);
  EXPECT_NEAR(a.y, 0, 0.5f);
}

// A 1 kg bar welded, by a fixed joint made at run time, to a 2 kg box hanging from a free ball
// joint (forearm-and-sword proportions; a light body carrying a heavy one on a long lever is
// beyond what 10 solver iterations hold).
struct Welded {
  PhysicsScene s;
  SceneObject& top = s.Box("top", {0, 3, 0}, {0.3f, 0.3f, 0.3f}, 2);
  SceneObject& bottom = s.Box("bottom", {0.3f, 2.6f, 0}, {0.1f, 0.1f, 0.5f}, 1);
  FixedJoint* joint = nullptr;
  Welded() {
    top.AddComponent<ConfigurableJoint>();  // swings freely about its origin
    joint = &bottom.AddComponent<FixedJoint>();
    joint->SetConnectedBody(top.GetComponent<RigidBody>());
  }
  // Where the bottom box sits in the top box's frame.
  Vector3 Offset() const { return top.transform().InverseTransformPoint(bottom.transform().Position()); }
};

TEST(FixedJointBreak, HoldsTheRelativePlacementItWasMadeIn) {
  Welded w;
  Vector3 before = w.Offset();
  w.s.Step(50);
  EXPECT_GT(Quaternion::Angle(w.top.transform().Rotation(), Quaternion::Identity()), 10);  // it swung
  EXPECT_LT(Vector3::Distance(w.Offset(), before), 0.01f);
  EXPECT_FALSE(w.joint->IsBroken());
}

TEST(FixedJointBreak, BreakForceZeroBreaksAtTheNextStep) {
  Welded w;
  w.s.Step(3);
  EXPECT_FALSE(w.joint->IsBroken());
  w.joint->breakForce = 0;
  const Vector3 velocity = PhysicsScene::Body(w.bottom).Velocity();
  w.s.Step(1);
  EXPECT_TRUE(w.joint->IsBroken());
  // In that very step the bottom box fell freely: only gravity changed its velocity.
  Vector3 change = PhysicsScene::Body(w.bottom).Velocity() - velocity;
  EXPECT_NEAR(change.y, -9.81f * 0.02f, 1e-4f);
  EXPECT_NEAR(change.x, 0, 1e-5f);
  w.s.scene.EndOfFrame();
  EXPECT_EQ(w.bottom.GetComponent<FixedJoint>(), nullptr);  // removed
}

struct BreakCase {
  float breakForce;
  bool breaks;
};
class BreakForce : public ::testing::TestWithParam<BreakCase> {};

// A 10 kg box hanging from the world by a weld pulls with about 98 N.
TEST_P(BreakForce, BreaksOnlyWhenTheLoadReachesIt) {
  PhysicsScene s;
  SceneObject& box = s.Box("box", {0, 3, 0}, {0.2f, 0.2f, 0.2f}, 10);
  auto& j = box.AddComponent<FixedJoint>();
  j.breakForce = GetParam().breakForce;
  s.Step(10);
  EXPECT_EQ(j.IsBroken(), GetParam().breaks);
  EXPECT_EQ(box.transform().Position().y < 2.9f, GetParam().breaks);
}

INSTANTIATE_TEST_SUITE_P(Loads, BreakForce,
                         ::testing::Values(BreakCase{50, true}, BreakCase{200, false},
                                           BreakCase{std::numeric_limits<float>::infinity(), false}));


// A closed loop like a sword held in two hands: a 10 kg block on a ball joint to the world, two
// 1.5 kg arms on ball joints to it, and a 1 kg bar welded to both arms; the arms are pushed apart
// and back each step, as two controllers that disagree through the bar. Returns the worst drift of
// the bar from where it was welded to either arm (m) over 2 s. (The fighters' tests measure what
// the extra joint iterations buy in the duel itself.)
float LoopWeldDrift(int solverIterations, int jointIterations) {
  PhysicsScene s;
  s.world.Settings().solverIterations = solverIterations;
  s.world.Settings().jointIterations = jointIterations;
  SceneObject& block = s.Box("block", {0, 3, 0}, {0.4f, 0.4f, 0.4f}, 10);
  block.AddComponent<ConfigurableJoint>();
  SceneObject* arms[2];
  for (int a = 0; a < 2; ++a) {
    const float side = a == 0 ? -1.0f : 1.0f;
    arms[a] = &s.Box(a == 0 ? "left" : "right", {side * 0.25f, 2.7f, 0.2f}, {0.08f, 0.08f, 0.3f}, 1.5f);
    arms[a]->AddComponent<ConfigurableJoint>().connectedBody = block.GetComponent<RigidBody>();
  }
  SceneObject& bar = s.Box("bar", {0, 2.7f, 0.4f}, {0.5f, 0.04f, 0.04f}, 1);
  for (SceneObject* arm : arms) bar.AddComponent<FixedJoint>().SetConnectedBody(arm->GetComponent<RigidBody>());
  Vector3 welded[2];
  for (int a = 0; a < 2; ++a) welded[a] = arms[a]->transform().InverseTransformPoint(bar.transform().Position());
  float worst = 0;
  for (int t = 0; t < 100; ++t) {
    const float push = 80.0f * std::sin(static_cast<float>(t) * 0.7f);
    arms[0]->GetComponent<RigidBody>()->AddForce({-push, push, 0});
    arms[1]->GetComponent<RigidBody>()->AddForce({push, push, 0});
    s.world.Simulate(0.02f);
    for (int a = 0; a < 2; ++a)
      worst = std::max(worst, Vector3::Distance(arms[a]->transform().InverseTransformPoint(bar.transform().Position()), welded[a]));
  }
  return worst;
}

TEST(JointIterations, AtOrBelowTheSolverIterationsChangeNothing) {
  const float plain = LoopWeldDrift(10, 0);
  EXPECT_GT(plain, 0.0f);
  EXPECT_EQ(LoopWeldDrift(10, 5), plain);
  EXPECT_EQ(LoopWeldDrift(10, 10), plain);
  EXPECT_NE(LoopWeldDrift(10, 50), plain);  // above them the joints are solved longer
}

}  // namespace
}  // namespace physics_test
