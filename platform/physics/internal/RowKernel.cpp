#include "platform/physics/internal/RowKernel.h"

#include "platform/physics/internal/JointRows.h"

#include <emmintrin.h>  // SSE2: _mm_set_epi32, _mm_castsi128_ps

namespace platform::physics_internal {

namespace {

inline __m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

// The row's velocity error terms n1·Δv_A, r1·Δω_A, n2·Δv_B, r2·Δω_B, each summed as btVector3::dot
// does: (x + y) + z.
inline __m128 RowDots(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& c) {
  __m128 p0 = _mm_mul_ps(Load(c.m_contactNormal1), Load(a.m_deltaLinearVelocity));
  __m128 p1 = _mm_mul_ps(Load(c.m_relpos1CrossNormal), Load(a.m_deltaAngularVelocity));
  __m128 p2 = _mm_mul_ps(Load(c.m_contactNormal2), Load(b.m_deltaLinearVelocity));
  __m128 p3 = _mm_mul_ps(Load(c.m_relpos2CrossNormal), Load(b.m_deltaAngularVelocity));
  _MM_TRANSPOSE4_PS(p0, p1, p2, p3);  // now p0 holds the four x products, p1 the y, p2 the z
  return _mm_add_ps(_mm_add_ps(p0, p1), p2);
}

// btSolverBody::internalApplyImpulse: Δv += (linear · impulse) ∘ linear factor and
// Δω += angular ∘ (impulse · angular factor), x, y and z only. With unit factors (no axis of any
// body locked) the products by 1 are left out: x · 1 is x, bit for bit, and each row's chain of
// dependent operations, which the next row on the same body waits for, is shorter by one product.
template <bool kUnitFactors>
inline void ApplyImpulse(btSolverBody& body, const btVector3& normal, const btVector3& angular, btScalar impulse) {
  if (!body.m_originalBody) return;
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 j = _mm_set1_ps(impulse);
  __m128 linear = _mm_mul_ps(_mm_mul_ps(Load(normal), Load(body.m_invMass)), j);
  __m128 turn;
  if constexpr (kUnitFactors) {
    turn = _mm_mul_ps(Load(angular), j);
  } else {
    linear = _mm_mul_ps(linear, Load(body.m_linearFactor));
    turn = _mm_mul_ps(Load(angular), _mm_mul_ps(j, Load(body.m_angularFactor)));
  }
  _mm_storeu_ps(body.m_deltaLinearVelocity.m_floats,
                _mm_add_ps(Load(body.m_deltaLinearVelocity), _mm_and_ps(linear, xyz)));
  _mm_storeu_ps(body.m_deltaAngularVelocity.m_floats,
                _mm_add_ps(Load(body.m_deltaAngularVelocity), _mm_and_ps(turn, xyz)));
}

// The impulse change before clamping, as the scalar solver forms it.
inline btScalar Unclamped(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& c) {
  alignas(16) float dots[4];
  _mm_store_ps(dots, RowDots(a, b, c));
  const btScalar velocityA = dots[0] + dots[1];
  const btScalar velocityB = dots[2] + dots[3];
  btScalar delta = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
  delta -= velocityA * c.m_jacDiagABInv;
  delta -= velocityB * c.m_jacDiagABInv;
  return delta;
}

template <bool kUnitFactors>
inline btScalar Finish(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c, btScalar delta) {
  ApplyImpulse<kUnitFactors>(a, c.m_contactNormal1, c.m_angularComponentA, delta);
  ApplyImpulse<kUnitFactors>(b, c.m_contactNormal2, c.m_angularComponentB, delta);
  return static_cast<btScalar>(delta * (1. / c.m_jacDiagABInv));  // in double, as Bullet's
}

template <bool kUnitFactors>
inline btScalar RowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  btScalar delta = Unclamped(a, b, c);
  const btScalar sum = btScalar(c.m_appliedImpulse) + delta;
  if (sum < c.m_lowerLimit) {
    delta = c.m_lowerLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else if (sum > c.m_upperLimit) {
    delta = c.m_upperLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_upperLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
  return Finish<kUnitFactors>(a, b, c, delta);
}

template <bool kUnitFactors>
inline btScalar RowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  btScalar delta = Unclamped(a, b, c);
  const btScalar sum = btScalar(c.m_appliedImpulse) + delta;
  if (sum < c.m_lowerLimit) {
    delta = c.m_lowerLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
  return Finish<kUnitFactors>(a, b, c, delta);
}

}  // namespace

btScalar SolveRowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) { return RowGeneric<false>(a, b, c); }
btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  return RowLowerLimit<false>(a, b, c);
}
btScalar SolveRowGenericUnitFactors(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  return RowGeneric<true>(a, b, c);
}
btScalar SolveRowLowerLimitUnitFactors(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  return RowLowerLimit<true>(a, b, c);
}

namespace {

bool Unit(const btVector3& v) { return v.x() == 1 && v.y() == 1 && v.z() == 1; }

bool AllFactorsUnit(const btAlignedObjectArray<btSolverBody>& bodies) {
  for (int i = 0; i < bodies.size(); ++i) {
    const btSolverBody& b = bodies[i];
    if (b.m_originalBody && !(Unit(b.m_linearFactor) && Unit(b.m_angularFactor))) return false;
  }
  return true;
}

}  // namespace

btScalar RowKernelSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                      btPersistentManifold** manifolds, int numManifolds,
                                                      btTypedConstraint** constraints, int numConstraints,
                                                      const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  const btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  unitFactors_ = AllFactorsUnit(m_tmpSolverBodyPool);
  m_resolveSingleConstraintRowGeneric = unitFactors_ ? &SolveRowGenericUnitFactors : &SolveRowGeneric;
  m_resolveSingleConstraintRowLowerLimit = unitFactors_ ? &SolveRowLowerLimitUnitFactors : &SolveRowLowerLimit;
  // Contacts (10 iterations, mostly against the ground, which orders nothing) gained nothing
  // measurable from the same order; the joint rows (more iterations, in chains) do.
  if (!(info.m_solverMode & SOLVER_RANDMIZE_ORDER))
    jointOrder_.Interleave(m_tmpSolverNonContactConstraintPool, m_tmpSolverBodyPool, m_orderNonContactConstraintPool);
  return r;
}

void RowKernelSolver::convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) {
  for (int j = 0; j < numConstraints; j++) {
    btTypedConstraint* constraint = constraints[j];
    constraint->buildJacobian();
    constraint->internalSetAppliedImpulse(0.0f);
  }
  int totalRows = 0;
  m_tmpConstraintSizesPool.resizeNoInitialize(numConstraints);
  for (int i = 0; i < numConstraints; i++) {
    btTypedConstraint::btConstraintInfo1& info1 = m_tmpConstraintSizesPool[i];
    if (btJointFeedback* fb = constraints[i]->getJointFeedback()) {
      fb->m_appliedForceBodyA.setZero();
      fb->m_appliedTorqueBodyA.setZero();
      fb->m_appliedForceBodyB.setZero();
      fb->m_appliedTorqueBodyB.setZero();
    }
    if (constraints[i]->isEnabled()) {
      constraints[i]->getInfo1(&info1);
    } else {
      info1.m_numConstraintRows = 0;
      info1.nub = 0;
    }
    totalRows += info1.m_numConstraintRows;
  }
  m_tmpSolverNonContactConstraintPool.resizeNoInitialize(totalRows);
  int currentRow = 0;
  for (int i = 0; i < numConstraints; i++) {
    const btTypedConstraint::btConstraintInfo1& info1 = m_tmpConstraintSizesPool[i];
    if (info1.m_numConstraintRows) {
      btSolverConstraint* rows = &m_tmpSolverNonContactConstraintPool[currentRow];
      btTypedConstraint* constraint = constraints[i];
      const int idA = getOrInitSolverBody(constraint->getRigidBodyA(), info.m_timeStep);
      const int idB = getOrInitSolverBody(constraint->getRigidBodyB(), info.m_timeStep);
      if (WritesJointRowsDirectly(*constraint)) {
        const int iterations = constraint->getOverrideNumSolverIterations() > 0 ? constraint->getOverrideNumSolverIterations()
                                                                                : info.m_numIterations;
        if (iterations > m_maxOverrideNumSolverIterations) m_maxOverrideNumSolverIterations = iterations;
        WriteJointRows(static_cast<btGeneric6DofSpring2Constraint&>(*constraint), info1, rows, idA, idB,
                       m_tmpSolverBodyPool[idA], m_tmpSolverBodyPool[idB], iterations, info);
      } else {
        convertJoint(rows, constraint, info1, idA, idB, info);
      }
    }
    currentRow += info1.m_numConstraintRows;
  }
}

// Bullet's joint loop, row for row, with the row function inlined.
template <bool kUnitFactors>
btScalar RowKernelSolver::SolveJointRows(int iteration) {
  btScalar residual = 0;
  const int rows = m_tmpSolverNonContactConstraintPool.size();
  for (int j = 0; j < rows; ++j) {
    btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
    if (iteration >= c.m_overrideNumSolverIterations) continue;
    const btScalar r = RowGeneric<kUnitFactors>(m_tmpSolverBodyPool[c.m_solverBodyIdA], m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
    residual = btMax(residual, r * r);
  }
  return residual;
}

btScalar RowKernelSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                               btPersistentManifold** manifolds, int numManifolds,
                                               btTypedConstraint** constraints, int numConstraints,
                                               const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  if (info.m_solverMode & SOLVER_RANDMIZE_ORDER)
    return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies, manifolds, numManifolds,
                                                                     constraints, numConstraints, info, debugDrawer);
  const btScalar joints = unitFactors_ ? SolveJointRows<true>(iteration) : SolveJointRows<false>(iteration);
  // Bullet's iteration solves the joint rows first and then the rest; the joint rows are out of
  // its sight for the call (the size only: the rows and their storage stay).
  const int rows = m_tmpSolverNonContactConstraintPool.size();
  m_tmpSolverNonContactConstraintPool.resizeNoInitialize(0);
  const btScalar rest = btSequentialImpulseConstraintSolver::solveSingleIteration(
      iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  m_tmpSolverNonContactConstraintPool.resizeNoInitialize(rows);
  // Bullet folds every row's squared residual (never negative) into one maximum, in order.
  return btMax(joints, rest);
}

}  // namespace platform::physics_internal
