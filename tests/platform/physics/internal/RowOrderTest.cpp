// The solver's row order: rows on shared bodies keep Bullet's order, rows of independent joints
// are interleaved, and a world stepped with it gives Bullet's own bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/internal/RowKernel.h"
#include "platform/physics/internal/RowOrder.h"

namespace {

using platform::physics_internal::RowKernelSolver;
using platform::physics_internal::RowOrder;

// Solver bodies 0..n-1, the ones listed in `fixed` standing for the world (never moved).
btAlignedObjectArray<btSolverBody> Bodies(int n, std::vector<int> fixed = {}) {
  static btRigidBody moved(0, nullptr, nullptr);  // the order only asks whether there is one
  btSolverBody blank;
  std::memset(static_cast<void*>(&blank), 0, sizeof blank);
  btAlignedObjectArray<btSolverBody> bodies;
  bodies.resize(n, blank);
  for (int i = 0; i < n; ++i) bodies[i].m_originalBody = &moved;
  for (int i : fixed) bodies[i].m_originalBody = nullptr;
  return bodies;
}

btAlignedObjectArray<btSolverConstraint> Rows(const std::vector<std::pair<int, int>>& pairs) {
  btSolverConstraint blank;
  std::memset(static_cast<void*>(&blank), 0, sizeof blank);
  btAlignedObjectArray<btSolverConstraint> rows;
  rows.resize(static_cast<int>(pairs.size()), blank);
  for (size_t i = 0; i < pairs.size(); ++i) {
    rows[static_cast<int>(i)].m_solverBodyIdA = pairs[i].first;
    rows[static_cast<int>(i)].m_solverBodyIdB = pairs[i].second;
  }
  return rows;
}

std::vector<int> Order(RowOrder& order, const std::vector<std::pair<int, int>>& pairs, int bodies,
                       std::vector<int> fixed = {}) {
  // Sized as Bullet sizes it, with two slots to spare (it keeps more for contacts with two
  // friction directions); they are left as they were.
  btAlignedObjectArray<int> out;
  out.resize(static_cast<int>(pairs.size()) + 2, -7);
  order.Interleave(Rows(pairs), Bodies(bodies, fixed), out);
  EXPECT_EQ(out[out.size() - 2], -7);
  EXPECT_EQ(out[out.size() - 1], -7);
  std::vector<int> v;
  for (int i = 0; i < static_cast<int>(pairs.size()); ++i) v.push_back(out[i]);
  return v;
}

// Each moved body sees its rows in their original order, and every row comes once.
void ExpectBulletsOrderPerBody(const std::vector<int>& order, const std::vector<std::pair<int, int>>& pairs,
                               const std::vector<int>& fixed) {
  ASSERT_EQ(order.size(), pairs.size());
  std::vector<bool> seen(pairs.size(), false);
  std::map<int, int> lastRowOn;
  for (int row : order) {
    ASSERT_GE(row, 0);
    ASSERT_LT(static_cast<size_t>(row), pairs.size());
    ASSERT_FALSE(seen[static_cast<size_t>(row)]) << "row " << row << " twice";
    seen[static_cast<size_t>(row)] = true;
    for (int body : {pairs[static_cast<size_t>(row)].first, pairs[static_cast<size_t>(row)].second}) {
      if (std::find(fixed.begin(), fixed.end(), body) != fixed.end()) continue;
      auto it = lastRowOn.find(body);
      if (it != lastRowOn.end()) {
        EXPECT_LT(it->second, row) << "body " << body << ": row " << row << " overtook row " << it->second;
      }
      lastRowOn[body] = row;
    }
  }
}

TEST(RowOrder, KeepsEachBodysRowsInOrderAndInterleavesTheRest) {
  struct Case {
    const char* name;
    int bodies;
    std::vector<int> fixed;
    std::vector<std::pair<int, int>> pairs;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"empty", 1, {}, {}, {}},
      {"one joint's rows stay as they are", 2, {}, {{0, 1}, {0, 1}, {0, 1}}, {0, 1, 2}},
      {"two separate joints alternate", 4, {}, {{0, 1}, {0, 1}, {0, 1}, {2, 3}, {2, 3}, {2, 3}}, {0, 3, 1, 4, 2, 5}},
      {"a chain waits on its shared body", 3, {}, {{0, 1}, {0, 1}, {1, 2}, {1, 2}}, {0, 1, 2, 3}},
      {"a shorter joint runs out first", 4, {}, {{0, 1}, {0, 1}, {0, 1}, {2, 3}}, {0, 3, 1, 2}},
      {"the fixed body orders nothing", 3, {0}, {{0, 1}, {0, 1}, {0, 2}, {0, 2}}, {0, 2, 1, 3}},
      {"a late row on a busy body", 5, {}, {{0, 1}, {2, 3}, {0, 1}, {2, 3}, {1, 4}, {3, 4}}, {0, 1, 2, 3, 4, 5}},
  };
  RowOrder order;  // one, reused as the solver reuses it
  for (const Case& c : cases) {
    const std::vector<int> got = Order(order, c.pairs, c.bodies, c.fixed);
    EXPECT_EQ(got, c.expected) << c.name;
    ExpectBulletsOrderPerBody(got, c.pairs, c.fixed);
  }
}

TEST(RowOrder, ALargeTreeKeepsEveryBodysOrder) {
  // Two fighter-like trees of 12 bodies, each joint with 4 to 9 rows, joints listed root first,
  // both trees then a row pinning each root to the world (body 24).
  std::vector<std::pair<int, int>> pairs;
  const int parents[12] = {-1, 0, 1, 2, 1, 4, 5, 1, 7, 8, 0, 10};
  for (int tree = 0; tree < 2; ++tree)
    for (int child = 1; child < 12; ++child)
      for (int r = 0; r < 4 + child % 6; ++r) pairs.push_back({tree * 12 + parents[child], tree * 12 + child});
  pairs.push_back({0, 24});
  pairs.push_back({12, 24});
  RowOrder order;
  const std::vector<int> got = Order(order, pairs, 25, {24});
  ExpectBulletsOrderPerBody(got, pairs, {24});
  int sideBySide = 0;  // neighbours in the order that share no body
  for (size_t i = 1; i < got.size(); ++i) {
    const auto& p = pairs[static_cast<size_t>(got[i - 1])];
    const auto& q = pairs[static_cast<size_t>(got[i])];
    if (p.first != q.first && p.first != q.second && p.second != q.first && p.second != q.second) ++sideBySide;
  }
  EXPECT_GT(sideBySide, static_cast<int>(got.size()) * 3 / 4);
}

// Two ragdoll-like trees of boxes on 6-DOF spring joints with limits and servo drives, one of them
// hung from the world, solved by the given solver.
struct Trees {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btBoxShape box{btVector3(0.05f, 0.15f, 0.05f)};
  btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
  btCollisionObject ground;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;

  // lockAxes: one body has an axis locked and one scaled, turning and moving (factors other than 1).
  Trees(std::unique_ptr<btSequentialImpulseConstraintSolver> s, bool lockAxes) : solver(std::move(s)) {
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(), &config);
    world->getSolverInfo().m_numIterations = 20;
    world->getSolverInfo().m_solverMode &= ~SOLVER_SIMD;  // Bullet's scalar rows for the stock solver
    ground.setCollisionShape(&plane);
    world->addCollisionObject(&ground);
    const int parents[7] = {-1, 0, 1, 1, 0, 4, 4};
    for (int tree = 0; tree < 2; ++tree) {
      std::vector<btRigidBody*> mine;
      for (int i = 0; i < 7; ++i) {
        btVector3 inertia;
        box.calculateLocalInertia(1, inertia);
        auto body = std::make_unique<btRigidBody>(1 + 0.1f * static_cast<float>(i), nullptr, &box, inertia);
        const btVector3 at(1.5f * static_cast<float>(tree) + 0.12f * static_cast<float>(i), 1.6f - 0.3f * static_cast<float>(i % 4), 0);
        body->setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), 0.2f * static_cast<float>(i)), at));
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setAngularVelocity(btVector3(0.5f * static_cast<float>(i), 1 - 0.3f * static_cast<float>(i), 0.2f));
        if (lockAxes && tree == 1 && i == 5) {
          body->setAngularFactor(btVector3(0.5f, 1, 0));
          body->setLinearFactor(btVector3(1, 0.5f, 0));
        }
        world->addRigidBody(body.get());
        mine.push_back(body.get());
        bodies.push_back(std::move(body));
        btRigidBody* parent = parents[i] >= 0 ? mine[static_cast<size_t>(parents[i])] : tree == 0 ? &btTypedConstraint::getFixedBody() : nullptr;
        if (!parent) continue;
        const btTransform frameA(btQuaternion::getIdentity(), parents[i] >= 0 ? btVector3(0, -0.15f, 0) : at + btVector3(0, 0.15f, 0));
        const btTransform frameB(btQuaternion::getIdentity(), btVector3(0, 0.15f, 0));
        auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(*parent, *mine.back(), frameA, frameB, RO_XYZ);
        joint->setLinearLowerLimit(btVector3(0, 0, 0));
        joint->setLinearUpperLimit(btVector3(0, 0, 0));
        for (int axis = 3; axis < 6; ++axis) {
          joint->setLimit(axis, -0.6f, 0.6f);
          joint->enableMotor(axis, true);
          joint->setServo(axis, true);
          joint->setTargetVelocity(axis, 4);
          joint->setMaxMotorForce(axis, 2);  // weak enough to saturate: clamped rows
          joint->setServoTarget(axis, 0.3f * static_cast<float>(axis - 4));
        }
        world->addConstraint(joint.get(), true);
        joints.push_back(std::move(joint));
      }
    }
  }
  ~Trees() {
    for (auto& j : joints) world->removeConstraint(j.get());
    for (auto& b : bodies) world->removeRigidBody(b.get());
    world->removeCollisionObject(&ground);
  }
};

// The solver as the physics world uses it, telling whether its last set-up changed Bullet's order.
struct PeekingSolver : RowKernelSolver {
  bool reordered = false;
  btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override {
    const btScalar r = RowKernelSolver::solveGroupCacheFriendlySetup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                                    numConstraints, info, debugDrawer);
    for (int i = 0; i < m_orderNonContactConstraintPool.size(); ++i) reordered |= m_orderNonContactConstraintPool[i] != i;
    return r;
  }
};

TEST(RowOrder, AWorldSolvedInWavesStepsExactlyAsBulletsOwnSolver) {
  for (bool lockAxes : {false, true}) {
    SCOPED_TRACE(lockAxes ? "an axis locked" : "no axis locked");
    Trees stock(std::make_unique<btSequentialImpulseConstraintSolver>(), lockAxes);
    auto peeking = std::make_unique<PeekingSolver>();
    PeekingSolver& ours = *peeking;
    Trees waves(std::move(peeking), lockAxes);
    for (int step = 0; step < 300; ++step) {
      stock.world->stepSimulation(0.01f, 0, 0.01f);
      waves.world->stepSimulation(0.01f, 0, 0.01f);
      for (size_t i = 0; i < stock.bodies.size(); ++i) {
        const btTransform& s = stock.bodies[i]->getWorldTransform();
        const btTransform& w = waves.bodies[i]->getWorldTransform();
        ASSERT_EQ(std::memcmp(&s, &w, sizeof s), 0) << "body " << i << " differs at step " << step;
        const btVector3 sv = stock.bodies[i]->getAngularVelocity(), wv = waves.bodies[i]->getAngularVelocity();
        ASSERT_EQ(std::memcmp(sv.m_floats, wv.m_floats, 3 * sizeof(float)), 0) << "body " << i << " spin at step " << step;
      }
    }
    EXPECT_TRUE(ours.reordered);
    // The trees moved and touched the ground: contacts and clamped drives were in the solve.
    EXPECT_LT(stock.bodies[7]->getWorldTransform().getOrigin().y(), 1.0f);
    EXPECT_GT(stock.dispatcher.getNumManifolds(), 0);
  }
}

}  // namespace
