// The culled static mesh against Bullet's stock one: the same simulation, bit for bit, with far
// fewer triangles handed to the narrow phase.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics/internal/CulledTriangleMesh.h"

namespace {

using platform::physics_internal::CulledTriangleMesh;
using platform::physics_internal::TriangleOverlapsBox;

struct OverlapCase {
  const char* what;
  btVector3 a, b, c;
  bool overlaps;
};

TEST(TriangleOverlapsBox, SeparatingAxes) {
  const btVector3 centre(0, 0, 0), half(1, 1, 1);
  const OverlapCase cases[] = {
      {"inside", {-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, true},
      {"box inside the triangle", {-10, 0, -10}, {10, 0, -10}, {0, 0, 10}, true},
      {"beyond a face of the box", {2, 0, 0}, {3, 0, 0}, {2, 1, 0}, false},
      {"touching a face", {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, true},
      // The triangle's box covers the box's, but its plane x + y + z = 3.5 passes the corner (3).
      {"plane past a corner", {5.5f, -1, -1}, {-1, 5.5f, -1}, {-1, -1, 5.5f}, false},
      {"plane through the box", {4.5f, -1, -1}, {-1, 4.5f, -1}, {-1, -1, 4.5f}, true},
      // A long sliver in the box's mid plane beside its edge (x + y ≥ −2 in the box): only an
      // edge cross axis separates them.
      {"sliver past an edge", {-5, 2.8f, 0}, {5, -7.2f, 0}, {5, -7.0f, 0}, false},
      {"sliver across an edge", {-5, 3.2f, 0}, {5, -6.8f, 0}, {5, -6.6f, 0}, true},
  };
  for (const OverlapCase& t : cases) EXPECT_EQ(TriangleOverlapsBox(t.a, t.b, t.c, centre, half), t.overlaps) << t.what;
}

// A disc of radius 6 capped with a fan around its centre, as a cylinder mesh's cap is.
std::unique_ptr<btTriangleMesh> FanDisc() {
  auto mesh = std::make_unique<btTriangleMesh>();
  const int segments = 32;
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * SIMD_PI * static_cast<float>(i) / segments, a1 = 2 * SIMD_PI * static_cast<float>(i + 1) / segments;
    mesh->addTriangle(btVector3(0, 0, 0), btVector3(6 * std::cos(a1), 0, 6 * std::sin(a1)),
                      btVector3(6 * std::cos(a0), 0, 6 * std::sin(a0)));
  }
  return mesh;
}

struct World {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::unique_ptr<btTriangleMesh> mesh = FanDisc();
  std::unique_ptr<btCollisionShape> ground;
  btCollisionObject groundObject;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit World(bool culled) {
    if (culled)
      ground = std::make_unique<CulledTriangleMesh>(mesh.get());
    else
      ground = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    groundObject.setCollisionShape(ground.get());
    world.addCollisionObject(&groundObject);
    // Capsules, boxes and a ball tumbling onto the disc near its centre, where the fan's triangles meet.
    for (int i = 0; i < 9; ++i) {
      btCollisionShape* shape = i % 3 == 0   ? static_cast<btCollisionShape*>(new btCapsuleShape(0.05f, 0.3f))
                                : i % 3 == 1 ? static_cast<btCollisionShape*>(new btBoxShape(btVector3(0.1f, 0.05f, 0.2f)))
                                             : static_cast<btCollisionShape*>(new btSphereShape(0.08f));
      shapes.emplace_back(shape);
      btVector3 inertia;
      shape->calculateLocalInertia(2, inertia);
      btTransform pose(btQuaternion(btVector3(1, 0.3f * static_cast<float>(i), 0.5f).normalized(), 0.4f * static_cast<float>(i)),
                       btVector3(0.35f * static_cast<float>(i % 3) - 0.3f, 0.3f + 0.15f * static_cast<float>(i),
                                 0.3f * static_cast<float>(i / 3) - 0.4f));
      auto body = std::make_unique<btRigidBody>(2, nullptr, shape, inertia);
      body->setWorldTransform(pose);
      body->setAngularVelocity(btVector3(0.5f * static_cast<float>(i), 1, -2));
      body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get());
      bodies.push_back(std::move(body));
    }
  }
  ~World() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&groundObject);
  }
};

TEST(CulledTriangleMesh, StepsExactlyAsBulletsMeshDoes) {
  World stock(false), culled(true);
  int touching = 0;
  for (int step = 0; step < 300; ++step) {
    stock.world.stepSimulation(0.01f, 0, 0.01f);
    culled.world.stepSimulation(0.01f, 0, 0.01f);
    for (size_t i = 0; i < stock.bodies.size(); ++i) {
      const btTransform& s = stock.bodies[i]->getWorldTransform();
      const btTransform& c = culled.bodies[i]->getWorldTransform();
      ASSERT_EQ(std::memcmp(&s, &c, sizeof s), 0) << "body " << i << " differs at step " << step;
    }
    touching = stock.dispatcher.getNumManifolds();
  }
  EXPECT_GT(touching, 0);  // the bodies did come to rest on the disc
  // They lie within 0.9 m of the centre, at rest on its surface.
  for (auto& b : culled.bodies) {
    EXPECT_LT(b->getWorldTransform().getOrigin().length(), 1.5f);
    EXPECT_LT(b->getWorldTransform().getOrigin().y(), 0.25f);
    EXPECT_GT(b->getWorldTransform().getOrigin().y(), 0.0f);
  }
}

// How many of the disc's triangles reach the narrow phase for a foot-sized box 0.6 m from the centre.
TEST(CulledTriangleMesh, HandsOnOnlyTheTrianglesNearTheBox) {
  auto mesh = FanDisc();
  btBvhTriangleMeshShape stock(mesh.get(), true);
  CulledTriangleMesh culled(mesh.get());
  struct Count : btTriangleCallback {
    int n = 0;
    void processTriangle(btVector3*, int, int) override { ++n; }
  } all, near;
  const btVector3 lo(0.5f, -0.05f, -0.1f), hi(0.75f, 0.05f, 0.1f);
  stock.processAllTriangles(&all, lo, hi);
  culled.processAllTriangles(&near, lo, hi);
  EXPECT_GE(near.n, 2);  // the box straddles the wedge boundary on the x axis
  EXPECT_LE(near.n * 2, all.n) << near.n << " of " << all.n;
}

}  // namespace
