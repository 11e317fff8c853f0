#pragma once
// Private to platform/physics: the solver's inner loop.
#include "platform/physics/internal/Bullet.h"
#include "platform/physics/internal/RowOrder.h"

namespace platform::physics_internal {

// Bullet's sequential-impulse solver spends most of a step in one function: solving a single
// constraint row against its two bodies. Debian's Bullet is built without SIMD, so that function
// is scalar. These do the same arithmetic in SSE lanes, operation for operation in the scalar
// order (no fused or reordered sums), so every result is bit for bit the scalar one.
btScalar SolveRowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);     // joints, friction
btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);  // contacts
// The same for a solve in which no body has an axis locked (every linear and angular factor 1).
btScalar SolveRowGenericUnitFactors(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
btScalar SolveRowLowerLimitUnitFactors(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);

// The solver with these rows. Bullet picks its row functions again whenever the solver mode
// changes (the first solve included), so they are put in after each set-up. The joint rows are
// visited in RowOrder's waves, in a loop of this solver's own with the row function inlined (they
// are most of a step's rows); contacts and friction go through Bullet's loop. With a random order
// asked for by the solver mode, Bullet's loop does it all. The joints' rows are set up by
// JointRows where it covers the joint.
class RowKernelSolver : public btSequentialImpulseConstraintSolver {
 public:
  btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
  // Bullet's convertJoints, with the rows of the joints JointRows covers written directly.
  void convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) override;
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

 private:
  template <bool kUnitFactors>
  btScalar SolveJointRows(int iteration);

  RowOrder jointOrder_;
  bool unitFactors_ = false;  // of the present solve: no body has an axis locked
};

}  // namespace platform::physics_internal
