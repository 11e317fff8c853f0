// The 6-DOF joint that leaves far limits out of a step, against Bullet's, which always solves them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics/internal/SixDofJoint.h"

namespace {

using platform::physics_internal::SixDofJoint;

// A chain of three rods hanging from a fixed anchor, each jointed to the one above with every
// rotation limited to ±limitDeg.
struct Chain {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape rod{btVector3(0.03f, 0.2f, 0.03f)};
  std::vector<std::unique_ptr<btRigidBody>> links;
  std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;

  Chain(bool pruning, float limitDeg, btVector3 spin) {
    world.getSolverInfo().m_numIterations = 25;
    btVector3 inertia;
    rod.calculateLocalInertia(1, inertia);
    btRigidBody* above = nullptr;
    for (int i = 0; i < 3; ++i) {
      auto link = std::make_unique<btRigidBody>(1, nullptr, &rod, inertia);
      link->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.2f - 0.4f * static_cast<float>(i), 0)));
      link->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(link.get());
      btRigidBody& a = above ? *above : btTypedConstraint::getFixedBody();
      const btTransform frameA(btQuaternion::getIdentity(), above ? btVector3(0, -0.2f, 0) : btVector3(0, 0, 0));
      const btTransform frameB(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0));
      std::unique_ptr<btGeneric6DofSpring2Constraint> joint;
      if (pruning)
        joint = std::make_unique<SixDofJoint>(a, *link, frameA, frameB, world.getSolverInfo());
      else
        joint = std::make_unique<btGeneric6DofSpring2Constraint>(a, *link, frameA, frameB, RO_XYZ);
      joint->setLinearLowerLimit(btVector3(0, 0, 0));
      joint->setLinearUpperLimit(btVector3(0, 0, 0));
      const float r = limitDeg * SIMD_RADS_PER_DEG;
      for (int axis = 3; axis < 6; ++axis) joint->setLimit(axis, -r, r);
      world.addConstraint(joint.get(), true);
      joints.push_back(std::move(joint));
      above = link.get();
      links.push_back(std::move(link));
    }
    links.back()->setAngularVelocity(spin);
  }
  ~Chain() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& l : links) world.removeRigidBody(l.get());
  }
  long long Pruned() const {
    long long n = 0;
    for (auto& j : joints)
      if (auto* s = dynamic_cast<SixDofJoint*>(j.get())) n += s->PrunedAxisSteps();
    return n;
  }
  // The largest angle any joint stands at, degrees.
  float WidestAngle() {
    float widest = 0;
    for (auto& j : joints) {
      j->calculateTransforms();
      for (int i = 0; i < 3; ++i) widest = std::max(widest, std::fabs(j->getAngle(i)) * SIMD_DEGS_PER_RAD);
    }
    return widest;
  }
};

TEST(SixDofJoint, AJointSwingingFarFromItsLimitsStepsExactlyAsBulletsDoes) {
  // A gentle swing that stays well inside ±60°: the left-out rows would have pushed nothing.
  Chain stock(false, 60, btVector3(0.3f, 0, 0.2f)), pruned(true, 60, btVector3(0.3f, 0, 0.2f));
  for (int step = 0; step < 400; ++step) {
    stock.world.stepSimulation(0.01f, 0, 0.01f);
    pruned.world.stepSimulation(0.01f, 0, 0.01f);
    for (size_t i = 0; i < stock.links.size(); ++i) {
      const btTransform& s = stock.links[i]->getWorldTransform();
      const btTransform& p = pruned.links[i]->getWorldTransform();
      ASSERT_EQ(std::memcmp(&s, &p, sizeof s), 0) << "link " << i << " differs at step " << step;
    }
  }
  EXPECT_GT(pruned.WidestAngle(), 0.5f);  // it did swing
  // Three joints, three axes, 400 steps: nearly every one of them left out.
  EXPECT_GT(pruned.Pruned(), 3 * 3 * 400 * 9 / 10);
}

TEST(SixDofJoint, AFastTurnIntoALimitIsStillStopped) {
  // The last link spun at 40 rad/s into ±20° limits: its rows come back in time to stop it.
  for (bool pruning : {false, true}) {
    Chain chain(pruning, 20, btVector3(40, 0, 25));
    float widest = 0;
    for (int step = 0; step < 300; ++step) {
      chain.world.stepSimulation(0.01f, 0, 0.01f);
      widest = std::max(widest, chain.WidestAngle());
    }
    EXPECT_LT(widest, 26.0f) << (pruning ? "pruned" : "stock");
    EXPECT_GT(widest, 18.0f) << (pruning ? "pruned" : "stock");  // it reached the limit
    if (pruning) {
      EXPECT_GT(chain.Pruned(), 0);
    }
  }
}

}  // namespace
