/*
 * Checks how the world advances: time passes only through Simulate, and body poses are then read
 * back from the scene's transforms. The tests cover free fall against the closed formula, rejected
 * time steps, poses written by code between steps, parented bodies, repeatability and the fall
 * limit. Each builds its own scene, so no state carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsFixture.h"
#include "platform/physics/ConfigurableJoint.h"

namespace physics_test {
namespace {

struct FallCase {
  int subSteps;
  int calls;
};

class FreeFall : public ::testing::TestWithParam<FallCase> {};

TEST_P(FreeFall, MatchesHalfGTSquaredWithinOnePercent) {
  PhysicsScene s;
  s.world.Settings().subSteps = GetParam().subSteps;
  SceneObject& ball = s.Sphere("ball", {0, 100, 0}, 0.1f, 1);
  s.Step(GetParam().calls);
  const float t = 0.02f * static_cast<float>(GetParam().calls);
  const float drop = 100 - ball.transform().Position().y;
  // For 50 calls t is 1 s, the drop 4.905 m and the tolerance about 0.049 m. Stepping velocity
  // before position overshoots by about g·t·dt/2: 0.025 m with four sub-steps of 0.005 s, but
  // 0.098 m with one of 0.02 s. The single-step case therefore runs 150 calls, where 0.29 m fits
  // within 0.44 m.
  EXPECT_NEAR(drop, 9.81f * t * t / 2, 0.01f * 9.81f * t * t / 2);
  EXPECT_NEAR(ball.GetComponent<RigidBody>()->Velocity().y, -9.81f * t, 1e-3f * 9.81f * t);
  EXPECT_EQ(s.world.StepCount(), GetParam().subSteps * GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Steps, FreeFall, ::testing::Values(FallCase{4, 50}, FallCase{1, 150}));

TEST(WorldStep, NothingMovesWithoutSimulate) {
  PhysicsScene s;
  SceneObject& ball = s.Sphere("ball", {0, 5, 0}, 0.1f, 1);
  auto& body = PhysicsScene::Body(ball);
  s.scene.RunPendingStarts();
  // Velocity and force are set before the ticks, so a tick that stepped the world would shift the
  // ball and fail the exact comparison below.
  body.SetVelocity({3, 0, 0});
  body.AddForce({0, 100, 0});
  for (int i = 0; i < 10; ++i) {
    s.scene.PhysicsTick();
    s.scene.FrameTick();
    s.scene.EndOfFrame();
  }
  EXPECT_EQ(ball.transform().Position(), (Vector3{0, 5, 0}));
  EXPECT_EQ(s.world.StepCount(), 0);
  s.world.Simulate(0.02f);
  EXPECT_GT(ball.transform().Position().x, 0);
}

TEST(WorldStep, RejectsBadTimeStepWithAnError) {
  PhysicsScene s;
  LogCapture log;
  SceneObject& ball = s.Sphere("ball", {0, 5, 0}, 0.1f, 1);
  s.world.Simulate(0);
  s.world.Simulate(-1);
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "time step must be positive"), 2);
  // Compared exactly: a rejected step must not let even a trace of gravity through.
  EXPECT_EQ(ball.transform().Position(), (Vector3{0, 5, 0}));
}

TEST(WorldStep, TransformWrittenByCodeTeleportsTheBodyKeepingItsVelocity) {
  PhysicsScene s;
  SceneObject& o = s.Box("box", {0, 0, 0}, {1, 1, 1}, 1);
  auto& body = PhysicsScene::Body(o);
  body.useGravity = false;
  body.SetVelocity({1, 0, 0});
  s.Step(5);
  EXPECT_NEAR(o.transform().Position().x, 0.1f, 1e-5f);
  const Quaternion turned = Quaternion::AngleAxis(90, {0, 1, 0});
  o.transform().SetPositionAndRotation({10, 2, 0}, turned);
  s.Step(1);
  // Five steps at 1 m/s gave 0.1 m; after the jump, one more adds 0.02 m to the written 10. The
  // velocity stays along world x although the box was turned by 90°.
  EXPECT_NEAR(o.transform().Position().x, 10.02f, 1e-4f);
  EXPECT_NEAR(o.transform().Position().y, 2, 1e-5f);
  EXPECT_NEAR(Quaternion::Angle(o.transform().Rotation(), turned), 0, 0.01f);
  EXPECT_NEAR(body.Velocity().x, 1, 1e-5f);
}

// A small scene with contacts, a joint chain and forces, for determinism.
static std::vector<float> RunScene() {
  PhysicsScene s;
  s.Box("ground", {0, -0.5f, 0}, {20, 1, 20}, 0);
  std::vector<SceneObject*> boxes;
  for (int i = 0; i < 5; ++i) {
    const float f = static_cast<float>(i);
    // Each 1 m cube starts 1 cm above the one below and 5 cm further along x, so the stack has to
    // settle through contacts.
    boxes.push_back(&s.Box("box", {0.05f * f, 0.5f + 1.01f * f, 0}, {1, 1, 1}, 2));
  }
  SceneObject* prev = nullptr;
  std::vector<SceneObject*> links;
  for (int i = 0; i < 4; ++i) {
    SceneObject& l = s.Object("link", {3, 4 - 0.5f * static_cast<float>(i), 0});
    l.AddComponent<CapsuleCollider>().height = 0.5f;
    l.GetComponent<CapsuleCollider>()->radius = 0.05f;
    l.AddComponent<RigidBody>().mass = 1;
    auto& j = l.AddComponent<ConfigurableJoint>();
    // The first link has no predecessor and keeps its joint's default connection; each later one
    // hangs from the link before it.
    if (prev) j.connectedBody = prev->GetComponent<RigidBody>();
    j.angularDrive.spring = 5;
    j.angularDrive.damper = 0.5f;
    prev = &l;
    links.push_back(&l);
  }
  for (int i = 0; i < 200; ++i) {
    links.back()->GetComponent<RigidBody>()->AddForceAtPosition({2, 0, 1}, links.back()->transform().Position());
    s.world.Simulate(0.02f);
  }
  std::vector<float> out;
  for (auto* list : {&boxes, &links})
    for (SceneObject* o : *list) {
      Vector3 p = o->transform().Position();
      Quaternion q = o->transform().Rotation();
      // Seven floats per object, boxes first and links last; the check on the chain's movement
      // relies on this layout.
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
  return out;
}

TEST(WorldStep, SameInputsGiveBitIdenticalPoses) {
  std::vector<float> a = RunScene();
  std::vector<float> b = RunScene();
  ASSERT_EQ(a.size(), b.size());
  // Compares bytes, so even 0 and -0 would differ. The size check has to come first, or memcmp
  // could read past the shorter vector.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // The scene really moved (the chain swung under the force).
  EXPECT_GT(std::abs(a[a.size() - 7] - 3), 0.05f);
}

TEST(WorldStep, WritesBackChildBodyUnderMovingParentBody) {
  PhysicsScene s;
  SceneObject& parent = s.Box("parent", {0, 10, 0}, {1, 1, 1}, 1);
  SceneObject& child = s.scene.CreateObject("child", &parent.transform());
  child.transform().SetLocalPosition({3, 0, 0});
  child.AddComponent<BoxCollider>();
  child.AddComponent<RigidBody>().useGravity = false;
  s.Step(50);
  // The parent fell 1 s worth; the child floated, and stays put in the world although its parent moved.
  EXPECT_LT(parent.transform().Position().y, 6);
  // The parent drops about 4.9 m in 50 steps. Had the child merely kept its local offset of (3, 0,
  // 0), it would have sunk to about y 5 with it.
  EXPECT_NEAR(child.transform().Position().y, 10, 1e-4f);
  EXPECT_NEAR(child.transform().Position().x, 3, 1e-4f);
}

// What falls past the world's limit stops there for good; what stays above it steps bit for bit as
// in a world without one.
TEST(WorldStep, ABodyBelowTheFallLimitStopsAndTheRestStepsAsWithoutALimit) {
  // Builds the same scene with or without the limit. The floor reaches only 2 m from the origin
  // along x, so the ball at x = 10 misses it.
  struct World {
    PhysicsScene w;
    SceneObject* onTheFloor = nullptr;
    SceneObject* overTheEdge = nullptr;
    explicit World(bool limited) {
      if (limited) w.world.Settings().fallLimitY = -50;
      w.Box("Floor", {0, -0.5f, 0}, {4, 1, 4}, 0);
      onTheFloor = &w.Sphere("OnTheFloor", {0, 1, 0}, 0.25f, 1);
      overTheEdge = &w.Sphere("OverTheEdge", {10, 1, 0}, 0.25f, 1);
    }
  };
  World limited(true), open(false);
  // 0.5 · g · t² passes 51 m in about 3.2 s: 250 ticks are 5 s.
  for (int i = 0; i < 250; ++i) {
    limited.w.Step(1);
    open.w.Step(1);
    // Exact equality on every tick, so a divergence is reported at the tick where it first shows.
    ASSERT_EQ(limited.onTheFloor->transform().Position(), open.onTheFloor->transform().Position()) << "tick " << i;
  }
  const float stoppedAt = limited.overTheEdge->transform().Position().y;
  EXPECT_LT(stoppedAt, -50.0f);
  // At about 32 m/s a tick covers some 0.64 m, well within the 2 m allowed here.
  EXPECT_GT(stoppedAt, -52.0f);  // one tick's fall past the limit at most
  EXPECT_EQ(PhysicsScene::Body(*limited.overTheEdge).Velocity(), Vector3{});
  limited.w.Step(100);
  EXPECT_EQ(limited.overTheEdge->transform().Position().y, stoppedAt);
  // The open world ran only the 250 ticks: 5 s of fall is about 122.6 m from y = 1, just past
  // -120.
  EXPECT_LT(open.overTheEdge->transform().Position().y, -120.0f);  // without a limit: on and on
}

}  // namespace
}  // namespace physics_test
