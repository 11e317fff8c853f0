#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"

namespace physics_test {
namespace {

TEST(BodyShape, CentreOfMassAndInertiaFollowTheColliders) {
  PhysicsScene s;
  SceneObject& o = s.Object("body", {5, 0, 0}, Quaternion::AngleAxis(90, {0, 1, 0}));
  o.AddComponent<BoxCollider>();
  SceneObject& second = s.scene.CreateObject("second", &o.transform());
  second.transform().SetLocalPosition({2, 0, 0});
  second.AddComponent<BoxCollider>();
  // A descendant with a body of its own is not part of this one.
  SceneObject& own = s.scene.CreateObject("own", &o.transform());
  own.transform().SetLocalPosition({-10, 0, 0});
  own.AddComponent<BoxCollider>().size = {3, 3, 3};
  own.AddComponent<RigidBody>();
  auto& body = o.AddComponent<RigidBody>();
  body.mass = 2;
  ASSERT_TRUE(body.EnsureBuilt());

  Vector3 local = body.CenterOfMass();
  EXPECT_NEAR(local.x, 1, 1e-5f);
  EXPECT_NEAR(local.y, 0, 1e-5f);
  Vector3 world = body.WorldCenterOfMass();  // turned 90° about y: local +x is world -z
  EXPECT_NEAR(world.x, 5, 1e-5f);
  EXPECT_NEAR(world.z, -1, 1e-5f);
  // Two 1 kg unit cubes 2 m apart along x: 1/6 each about x; 1/6 + 1·1² each about y and z.
  Vector3 inertia = body.InertiaTensor();
  EXPECT_NEAR(inertia.x, 2.0f / 6, 1e-4f);
  EXPECT_NEAR(inertia.y, 2 * (1.0f / 6 + 1), 1e-4f);
  EXPECT_NEAR(inertia.z, 2 * (1.0f / 6 + 1), 1e-4f);
}

TEST(BodyShape, InertiaScaleActsAlongLocalAxes) {
  PhysicsScene s;
  SceneObject& o = s.Object("rod", {0, 0, 0});
  auto& c = o.AddComponent<CapsuleCollider>();
  c.radius = 0.04f;
  c.height = 0.3f;
  auto& body = o.AddComponent<RigidBody>();
  body.EnsureBuilt();
  Vector3 plain = body.InertiaTensor();
  body.inertiaScale = {1, 20, 1};
  body.MarkShapeDirty();
  s.world.Simulate(0.02f);
  Vector3 scaled = body.InertiaTensor();
  EXPECT_NEAR(scaled.y, 20 * plain.y, 1e-3f * scaled.y);
  EXPECT_NEAR(scaled.x, plain.x, 1e-3f * plain.x);
}

std::shared_ptr<Mesh> CubeMesh(float half) {
  auto mesh = std::make_shared<Mesh>();
  std::vector<Vector3> v;
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
  mesh->SetVertices(v);
  // Two triangles per face.
  mesh->SetTriangles({0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
  return mesh;
}

TEST(BodyShape, MeshColliderGivenAfterTheBodyExistsRebuildsIt) {
  PhysicsScene s;
  // Static triangle-mesh ground, 10 m wide, top face at y = 0.
  SceneObject& ground = s.Object("ground", {0, -5, 0});
  ground.AddComponent<MeshCollider>().SetMesh(CubeMesh(5));
  SceneObject& o = s.Object("piece", {0, 1, 0});
  auto& mc = o.AddComponent<MeshCollider>();
  auto& body = o.AddComponent<RigidBody>();
  s.scene.RunPendingStarts();
  ASSERT_TRUE(body.IsBuilt());
  s.Step(1);
  mc.SetMesh(CubeMesh(0.25f));
  s.Step(100);
  // Rests on the ground (its bottom at y 0, within the hull margin) instead of falling through.
  EXPECT_NEAR(o.transform().Position().y, 0.25f, 0.01f);
  EXPECT_NEAR(body.CenterOfMass().y, 0, 1e-4f);
}

}  // namespace
}  // namespace physics_test

#include "platform/assets/ComponentRegistry.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsComponents.h"

namespace physics_test {
namespace {

template <class T>
bool CreatesA(const char* name) {
  auto c = ComponentRegistry::Create(name);
  return c && dynamic_cast<T*>(c.get());
}

// A line of sight against one body: every collider of it counts, nothing else does, and the pose is
// the last Simulate's.
TEST(BodyShape, ASegmentCrossesABodyWhereOneOfItsCollidersLies) {
  PhysicsScene s;
  SceneObject& body = s.Sphere("Body", {0, 5, 0}, 0.5f, 1);  // and a box 2 m to its right
  SceneObject& arm = s.scene.CreateObject("Arm", &body.transform());
  arm.transform().SetLocalPosition({2, 0, 0});
  arm.AddComponent<BoxCollider>().size = {0.4f, 0.4f, 0.4f};
  s.Box("Other", {1, 5, 0}, {0.4f, 0.4f, 0.4f}, 0);  // between the two: not the body's
  RigidBody& b = PhysicsScene::Body(body);
  EXPECT_FALSE(b.SegmentCrosses({0, 5, -3}, {0, 5, 3}));  // not built yet
  s.world.Simulate(0.02f);
  const float y = body.transform().Position().y;
  ASSERT_LT(y, 5.0f);  // it fell a little: the segments below follow it
  struct Case {
    Vector3 from, to;
    bool crosses;
  };
  const Case cases[] = {
      {{0, y, -3}, {0, y, 3}, true},           // through the sphere
      {{2, y, -3}, {2, y, 3}, true},           // through the box child
      {{1, y, -3}, {1, y, 3}, false},          // between them: only the other object
      {{0, y + 0.6f, -3}, {0, y + 0.6f, 3}, false},  // just above the sphere
      {{0, y, -3}, {0, y, -0.6f}, false},      // ends before it
      {{0, 5.0f, -3}, {0, 5.0f, 3}, true},     // still within the sphere's radius
      {{0, y, 0}, {0, y, 0}, false},           // no length
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z << " -> " << c.to.z);
    EXPECT_EQ(b.SegmentCrosses(c.from, c.to), c.crosses);
  }
}

TEST(PhysicsComponents, RegisteredUnderTheirClassNames) {
  RegisterPhysicsComponents();
  EXPECT_TRUE(CreatesA<RigidBody>("RigidBody"));
  EXPECT_TRUE(CreatesA<BoxCollider>("BoxCollider"));
  EXPECT_TRUE(CreatesA<SphereCollider>("SphereCollider"));
  EXPECT_TRUE(CreatesA<CapsuleCollider>("CapsuleCollider"));
  EXPECT_TRUE(CreatesA<MeshCollider>("MeshCollider"));
  EXPECT_TRUE(CreatesA<ConfigurableJoint>("ConfigurableJoint"));
  EXPECT_TRUE(CreatesA<FixedJoint>("FixedJoint"));
}

}  // namespace
}  // namespace physics_test
