// The joints' rows written directly: at every set-up, byte for byte the rows Bullet's own
// convertJoint writes, for every kind of axis a 6-DOF joint can have.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/internal/JointRows.h"
#include "platform/physics/internal/RowKernel.h"
#include "platform/physics/internal/SixDofJoint.h"

namespace {

using platform::physics_internal::RowKernelSolver;
using platform::physics_internal::SixDofJoint;
using platform::physics_internal::WritesJointRowsDirectly;

// Sets the rows up the game's way, then again Bullet's way over the same state, and compares.
struct ComparingSolver : RowKernelSolver {
  int setups = 0, rows = 0, differing = 0;
  std::string firstDifference;
  btAlignedObjectArray<btSolverConstraint> ours;

  void convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) override {
    RowKernelSolver::convertJoints(constraints, numConstraints, info);
    ours = m_tmpSolverNonContactConstraintPool;
    // Bullet's, over the same joints and bodies; it leaves its rows, which the step then solves.
    btSequentialImpulseConstraintSolver::convertJoints(constraints, numConstraints, info);
    ++setups;
    const int n = m_tmpSolverNonContactConstraintPool.size();
    if (ours.size() != n) {
      ++differing;
      if (firstDifference.empty()) firstDifference = "row count " + std::to_string(ours.size()) + " vs " + std::to_string(n);
      return;
    }
    rows += n;
    for (int i = 0; i < n; ++i) {
      if (std::memcmp(&ours[i], &m_tmpSolverNonContactConstraintPool[i], sizeof(btSolverConstraint)) == 0) continue;
      ++differing;
      if (firstDifference.empty())
        firstDifference = "set-up " + std::to_string(setups) + ", row " + std::to_string(i) + ": rhs " +
                          std::to_string(ours[i].m_rhs) + " vs " + std::to_string(m_tmpSolverNonContactConstraintPool[i].m_rhs);
    }
  }
};

// Boxes in a chain hung from the world, each joint a different kind, falling onto a plane.
struct Rig {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  ComparingSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape box{btVector3(0.05f, 0.15f, 0.05f)};
  btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
  btCollisionObject ground;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;

  btRigidBody& Body(int i) {
    btVector3 inertia;
    const btScalar mass = 1 + 0.3f * static_cast<float>(i % 3);
    box.calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(mass, nullptr, &box, inertia);
    body->setWorldTransform(btTransform(btQuaternion(btVector3(0.3f, 0, 1).normalized(), 0.25f * static_cast<float>(i)),
                                        btVector3(0.1f * static_cast<float>(i), 1.8f - 0.28f * static_cast<float>(i), 0)));
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setAngularVelocity(btVector3(3 - 0.7f * static_cast<float>(i), 0.4f * static_cast<float>(i), 1.5f));
    world.addRigidBody(body.get());
    bodies.push_back(std::move(body));
    return *bodies.back();
  }
  template <class J>
  J& Add(std::unique_ptr<J> joint) {
    J& j = *joint;
    world.addConstraint(joint.get(), true);
    joints.push_back(std::move(joint));
    return j;
  }
  static btTransform Below() { return btTransform(btQuaternion::getIdentity(), btVector3(0, -0.15f, 0)); }
  static btTransform Above() { return btTransform(btQuaternion::getIdentity(), btVector3(0, 0.15f, 0)); }

  explicit Rig(bool lockAxes) {
    world.getSolverInfo().m_numIterations = 15;
    world.getSolverInfo().m_solverMode &= ~SOLVER_SIMD;
    ground.setCollisionShape(&plane);
    world.addCollisionObject(&ground);
    // Kinds: 0 servo within limits, hung from the world (the static-body levers); 1 capped
    // spring on free axes; 2 uncapped spring and damper with one axis locked; 3 plain motors,
    // bounce and a breaking impulse; 4 a weld; 5 the game's joint, far limits left out; 6 servo
    // with reversed (free) range and a spring just stiff enough to be capped.
    btRigidBody* above = nullptr;
    for (int kind = 0; kind < 7; ++kind) {
      btRigidBody& body = Body(kind);
      if (lockAxes && kind == 3) body.setAngularFactor(btVector3(0.5f, 1, 0));
      btRigidBody& parent = above ? *above : btTypedConstraint::getFixedBody();
      const btTransform frameA = above ? Below() : body.getWorldTransform() * Above();
      above = &body;
      if (kind == 4) {
        Add(std::make_unique<btFixedConstraint>(parent, body, frameA, Above()));
        continue;
      }
      btGeneric6DofSpring2Constraint* j;
      if (kind == 5) {
        j = &Add(std::make_unique<SixDofJoint>(parent, body, frameA, Above(), world.getSolverInfo()));
      } else {
        j = &Add(std::make_unique<btGeneric6DofSpring2Constraint>(parent, body, frameA, Above(), RO_XYZ));
      }
      j->setLinearLowerLimit(btVector3(0, 0, 0));
      j->setLinearUpperLimit(btVector3(0, 0, 0));
      for (int axis = 3; axis < 6; ++axis) {
        const btScalar target = 0.3f * static_cast<float>(axis - 4);
        switch (kind) {
          case 0:
          case 5:
            j->setLimit(axis, -0.5f, 0.5f);
            j->enableMotor(axis, true);
            j->setServo(axis, true);
            j->setTargetVelocity(axis, 6);
            j->setMaxMotorForce(axis, 1.5f);
            j->setServoTarget(axis, axis == 5 ? 3.5f : target);  // past π: the servo's wrap
            break;
          case 1:
            j->setLimit(axis, 1, -1);
            j->enableSpring(axis, true);
            j->setStiffness(axis, 400, true);
            j->setDamping(axis, 30, true);
            j->setEquilibriumPoint(axis, target);
            break;
          case 2:
            if (axis == 4) {
              j->setLimit(axis, 0, 0);
              break;
            }
            j->setLimit(axis, -0.8f, 0.4f);
            j->enableSpring(axis, true);
            j->setStiffness(axis, 40, false);
            j->setDamping(axis, 2, false);
            j->setEquilibriumPoint(axis, target);
            break;
          case 3:
            j->setLimit(axis, -0.3f, 0.3f);
            j->setBounce(axis, 0.4f);
            j->enableMotor(axis, true);
            j->setTargetVelocity(axis, 2 - static_cast<float>(axis));
            j->setMaxMotorForce(axis, 3);
            break;
          case 6:
            j->setLimit(axis, 1, -1);
            j->enableMotor(axis, true);
            j->setServo(axis, true);
            j->setTargetVelocity(axis, 4);
            j->setMaxMotorForce(axis, 2);
            j->setServoTarget(axis, target);
            j->enableSpring(axis, true);
            j->setStiffness(axis, 20, true);  // ω·h between 0.25 and 0.5: capped
            j->setDamping(axis, 1, true);
            j->setEquilibriumPoint(axis, -target);
            break;
        }
      }
      if (kind == 3) j->setBreakingImpulseThreshold(0.05f);
    }
    // A spinning body welded to the world: its angles leave their locks, so the linear rows take
    // Bullet's static-body levers.
    btRigidBody& held = Body(7);
    Add(std::make_unique<btFixedConstraint>(btTypedConstraint::getFixedBody(), held, held.getWorldTransform() * Above(), Above()));
  }
  ~Rig() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
  }
};

TEST(JointRows, EveryKindOfAxisGetsBulletsOwnRowsByteForByte) {
  for (bool lockAxes : {false, true}) {
    SCOPED_TRACE(lockAxes ? "a body with an angular factor" : "unit factors");
    Rig rig(lockAxes);
    for (const auto& j : rig.joints) EXPECT_TRUE(WritesJointRowsDirectly(*j));
    for (int step = 0; step < 300; ++step) rig.world.stepSimulation(0.01f, 0, 0.01f);
    EXPECT_EQ(rig.solver.setups, 300);
    EXPECT_GT(rig.solver.rows, 300 * 6 * 5);
    EXPECT_EQ(rig.solver.differing, 0) << rig.solver.firstDifference;
    // The chain swung, hit the ground and pulled its joints to their limits.
    EXPECT_LT(rig.bodies.back()->getWorldTransform().getOrigin().y(), 0.6f);
    EXPECT_GT(rig.dispatcher.getNumManifolds(), 0);
  }
}

TEST(JointRows, LeavesOtherJointsToBullet) {
  btRigidBody a(1, nullptr, nullptr), b(1, nullptr, nullptr);
  const btTransform at = btTransform::getIdentity();
  btGeneric6DofSpring2Constraint ownErp(a, b, at, at, RO_XYZ);
  ownErp.setLinearLowerLimit(btVector3(0, 0, 0));
  ownErp.setLinearUpperLimit(btVector3(0, 0, 0));
  ownErp.setParam(BT_CONSTRAINT_STOP_ERP, 0.5f, 4);
  btGeneric6DofSpring2Constraint otherOrder(a, b, at, at, RO_ZYX);
  otherOrder.setLinearLowerLimit(btVector3(0, 0, 0));
  otherOrder.setLinearUpperLimit(btVector3(0, 0, 0));
  btGeneric6DofSpring2Constraint slides(a, b, at, at, RO_XYZ);
  slides.setLinearLowerLimit(btVector3(1, 1, 1));  // low above high: free to slide
  slides.setLinearUpperLimit(btVector3(-1, -1, -1));
  btPoint2PointConstraint ball(a, b, btVector3(0, 0, 0), btVector3(0, 0, 0));
  btGeneric6DofSpring2Constraint locked(a, b, at, at, RO_XYZ);
  locked.setLinearLowerLimit(btVector3(0, 0, 0));
  locked.setLinearUpperLimit(btVector3(0, 0, 0));
  for (btGeneric6DofSpring2Constraint* j : {&ownErp, &otherOrder, &slides, &locked}) j->calculateTransforms();
  EXPECT_FALSE(WritesJointRowsDirectly(ownErp));
  EXPECT_FALSE(WritesJointRowsDirectly(otherOrder));
  EXPECT_FALSE(WritesJointRowsDirectly(slides));
  EXPECT_FALSE(WritesJointRowsDirectly(ball));
  EXPECT_TRUE(WritesJointRowsDirectly(locked));
}

}  // namespace
