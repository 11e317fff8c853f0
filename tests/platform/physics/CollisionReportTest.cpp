#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

TEST(CollisionReport, OnePerNewContactWithThePreSolveVelocity) {
  PhysicsScene s;
  SceneObject& ground = s.Box("ground", {0, -0.5f, 0}, {10, 1, 10}, 0);
  auto& groundLog = ground.AddComponent<Recorder>();
  SceneObject& box = s.Box("box", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, 1);
  auto& boxLog = box.AddComponent<Recorder>();
  auto& body = PhysicsScene::Body(box);
  body.angularDrag = 0;

  Vector3 before{};
  int reportStep = -1;
  for (int i = 0; i < 150 && reportStep < 0; ++i) {
    before = body.Velocity();
    s.world.Simulate(0.02f);
    if (!boxLog.hits.empty()) reportStep = i;
  }
  ASSERT_GE(reportStep, 0);
  s.Step(100);  // resting on the ground: no further reports
  ASSERT_EQ(boxLog.hits.size(), 1u);
  ASSERT_EQ(groundLog.hits.size(), 1u);

  const Collision& c = boxLog.hits[0];
  EXPECT_FALSE(c.rigidBody);  // the ground is static
  EXPECT_EQ(c.collider.Get(), ground.GetComponent<BoxCollider>());
  EXPECT_EQ(c.thisCollider.Get(), box.GetComponent<BoxCollider>());
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-4f);  // from the ground towards the box
  // On the ground's surface, give or take how far the box fell into it in the step it was found.
  EXPECT_LT(c.contacts[0].point.y, 0.01f);
  EXPECT_GT(c.contacts[0].point.y, before.y * 0.02f);
  // The velocity it fell with, not the near-zero one the solver left it.
  EXPECT_FLOAT_EQ(c.relativeVelocity.y, before.y);
  EXPECT_LT(before.y, -5);
  EXPECT_GT(body.Velocity().y, -1);

  const Collision& g = groundLog.hits[0];
  EXPECT_EQ(g.rigidBody.Get(), &body);
  EXPECT_NEAR(g.contacts[0].normal.y, -1, 1e-4f);
  EXPECT_FLOAT_EQ(g.relativeVelocity.y, -before.y);

  // Lifted by code and dropped again: a new contact, a second report.
  box.transform().SetPosition({0, 1, 0});
  s.Step(100);
  EXPECT_EQ(boxLog.hits.size(), 2u);
}

TEST(CollisionReport, HeadOnBodiesSeeTheirClosingSpeed) {
  PhysicsScene s;
  s.world.Settings().gravity = {0, 0, 0};
  SceneObject& a = s.Sphere("a", {-1, 0, 0}, 0.2f, 1);
  SceneObject& b = s.Sphere("b", {1, 0, 0}, 0.2f, 1);
  auto& la = a.AddComponent<Recorder>();
  auto& lb = b.AddComponent<Recorder>();
  a.GetComponent<RigidBody>()->SetVelocity({3, 0, 0});
  b.GetComponent<RigidBody>()->SetVelocity({-3, 0, 0});
  s.Step(40);
  ASSERT_EQ(la.hits.size(), 1u);
  ASSERT_EQ(lb.hits.size(), 1u);
  const Collision& c = la.hits[0];
  EXPECT_EQ(c.rigidBody.Get(), b.GetComponent<RigidBody>());
  EXPECT_NEAR(c.contacts[0].normal.x, -1, 1e-3f);
  EXPECT_NEAR(Vector3::Dot(c.relativeVelocity, -c.contacts[0].normal), 6, 1e-3f);
  EXPECT_NEAR(lb.hits[0].relativeVelocity.x, -6, 1e-3f);
}

// A handler that breaks things must not stop the others; what it throws is logged.
class Thrower : public Component, public CollisionHandler {
 public:
  void OnCollisionBegin(const Collision&) override { throw std::runtime_error("handler failed"); }
};

TEST(CollisionReport, AThrowingHandlerIsLoggedAndOthersStillRun) {
  PhysicsScene s;
  LogCapture log;
  s.Box("ground", {0, -0.5f, 0}, {10, 1, 10}, 0);
  SceneObject& box = s.Box("box", {0, 0.3f, 0}, {0.5f, 0.5f, 0.5f}, 1);
  box.AddComponent<Thrower>();
  auto& rec = box.AddComponent<Recorder>();
  s.Step(20);
  EXPECT_EQ(rec.hits.size(), 1u);
  EXPECT_EQ(log.CountContaining(LogLevel::Exception, "handler failed"), 1);
}

}  // namespace
}  // namespace physics_test
