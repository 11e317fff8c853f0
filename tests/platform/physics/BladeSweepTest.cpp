#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/ConfigurableJoint.h"

namespace physics_test {
namespace {

constexpr float kStep = 0.02f;

// A 1 m blade, 1 cm thick in the direction it moves, pinned at one end and spinning about z
// through an 8 cm limb whose centre lies 0.8 m from the pin. Returns whether the blade's object
// was told it touched the limb.
bool BladeHitsLimb(float tipSpeed, float phase, bool sweep) {
  PhysicsScene s;
  s.world.Settings().gravity = {0, 0, 0};
  const float omega = tipSpeed / 1.0f;
  const float stepAngle = omega * kStep;  // radians per tick
  // Start a little before the limb (at +y), offset by a fraction of one tick's turn.
  const float start = 0.35f + phase * stepAngle;
  SceneObject& blade = s.Object("blade", {0, 0, 0}, Quaternion::AngleAxis(start * 57.29578f, {0, 0, 1}));
  auto& box = blade.AddComponent<BoxCollider>();
  box.size = {0.01f, 1.0f, 0.04f};
  box.center = {0, 0.5f, 0};
  auto& body = blade.AddComponent<RigidBody>();
  body.sweepCollision = sweep;
  auto& pin = blade.AddComponent<ConfigurableJoint>();
  pin.angularX.motion = JointMotion::Locked;
  pin.angularY.motion = JointMotion::Locked;
  auto& log = blade.AddComponent<Recorder>();

  SceneObject& limb = s.Object("limb", {0, 0.8f, 0}, Quaternion::AngleAxis(90, {1, 0, 0}));  // axis along z
  auto& cap = limb.AddComponent<CapsuleCollider>();
  cap.radius = 0.04f;
  cap.height = 0.3f;
  limb.AddComponent<RigidBody>().mass = 2;

  body.EnsureBuilt();
  body.SetAngularVelocity({0, 0, -omega});  // turns from +x side towards +y... clockwise onto the limb
  body.SetVelocity({0, 0, 0});
  // Linear velocity of the centre of mass for a spin about the pin.
  Vector3 com = body.WorldCenterOfMass();
  body.SetVelocity(Vector3::Cross(Vector3{0, 0, -omega}, com));
  const int ticks = static_cast<int>(std::ceil((start + 0.35f) / stepAngle)) + 2;
  for (int i = 0; i < ticks; ++i) s.world.Simulate(kStep);
  for (const Collision& c : log.hits)
    if (c.collider.Get() == &cap) return true;
  return false;
}

TEST(BladeSweep, ARotatingBladeNeverPassesThroughALimb) {
  int cases = 0, missed = 0, missedWithoutSweep = 0;
  for (float speed : {2.0f, 2.8f, 4.2f, 5.6f, 7.0f, 8.4f, 10.5f, 12.0f, 14.0f, 15.0f})
    for (int k = 0; k < 50; ++k) {
      ++cases;
      float phase = static_cast<float>(k) / 50.0f;
      if (!BladeHitsLimb(speed, phase, true)) {
        ++missed;
        ADD_FAILURE() << "missed at " << speed << " m/s, phase " << phase;
      }
      if (!BladeHitsLimb(speed, phase, false)) ++missedWithoutSweep;
    }
  EXPECT_EQ(missed, 0) << "of " << cases;
  // Without the sweep the discrete steps do miss: the case is a real one.
  EXPECT_GT(missedWithoutSweep, 0);
  std::printf("blade sweep: %d cases, %d missed with sweep, %d missed without\n", cases, missed, missedWithoutSweep);
}

// A blade turning up to 1.5 rad in one step: straight rays from pose to pose would pass well inside
// the arc (22 cm at the limb for 75 m/s), so the sweep follows the arc in pieces.
TEST(BladeSweep, AFastTurnIsFollowedAlongItsArc) {
  for (float speed : {25.0f, 40.0f, 60.0f, 75.0f}) {
    int missed = 0;
    for (int k = 0; k < 50; ++k)
      if (!BladeHitsLimb(speed, static_cast<float>(k) / 50.0f, true)) ++missed;
    EXPECT_EQ(missed, 0) << "of 50 phases at " << speed << " m/s";
  }
}

TEST(BladeSweep, ASweptHitReportsTheBladesPointVelocityOnce) {
  PhysicsScene s;
  s.world.Settings().gravity = {0, 0, 0};
  SceneObject& blade = s.Object("blade", {0, 0, 0}, Quaternion::AngleAxis(20, {0, 0, 1}));
  auto& box = blade.AddComponent<BoxCollider>();
  box.size = {0.01f, 1.0f, 0.04f};
  box.center = {0, 0.5f, 0};
  auto& body = blade.AddComponent<RigidBody>();
  body.sweepCollision = true;
  auto& pin = blade.AddComponent<ConfigurableJoint>();
  pin.angularX.motion = JointMotion::Locked;
  pin.angularY.motion = JointMotion::Locked;
  auto& log = blade.AddComponent<Recorder>();
  SceneObject& limb = s.Object("limb", {0, 0.8f, 0}, Quaternion::AngleAxis(90, {1, 0, 0}));
  auto& cap = limb.AddComponent<CapsuleCollider>();
  cap.radius = 0.04f;
  cap.height = 0.3f;
  limb.AddComponent<RigidBody>().mass = 2;
  body.EnsureBuilt();
  const float omega = 14;
  body.SetAngularVelocity({0, 0, -omega});
  body.SetVelocity(Vector3::Cross(Vector3{0, 0, -omega}, body.WorldCenterOfMass()));
  s.Step(4);
  int onLimb = 0;
  for (const Collision& c : log.hits)
    if (c.collider.Get() == &cap) {
      ++onLimb;
      // Tangential speed of the blade point that struck, about 14 m/s per metre from the pin.
      float r = c.contacts[0].point.Magnitude();
      EXPECT_NEAR(c.relativeVelocity.Magnitude(), omega * r, 0.5f);
      EXPECT_GT(Vector3::Dot(c.relativeVelocity, -c.contacts[0].normal), 0);  // closing
    }
  EXPECT_EQ(onLimb, 1);
}

}  // namespace
}  // namespace physics_test
