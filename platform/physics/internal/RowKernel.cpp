#include "platform/physics/internal/RowKernel.h"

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
// Δω += angular ∘ (impulse · angular factor), x, y and z only.
inline void ApplyImpulse(btSolverBody& body, const btVector3& normal, const btVector3& angular, btScalar impulse) {
  if (!body.m_originalBody) return;
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 j = _mm_set1_ps(impulse);
  const __m128 linear = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(normal), Load(body.m_invMass)), j), Load(body.m_linearFactor));
  const __m128 turn = _mm_mul_ps(Load(angular), _mm_mul_ps(j, Load(body.m_angularFactor)));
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

inline btScalar Finish(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c, btScalar delta) {
  ApplyImpulse(a, c.m_contactNormal1, c.m_angularComponentA, delta);
  ApplyImpulse(b, c.m_contactNormal2, c.m_angularComponentB, delta);
  return static_cast<btScalar>(delta * (1. / c.m_jacDiagABInv));  // in double, as Bullet's
}

}  // namespace

btScalar SolveRowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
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
  return Finish(a, b, c, delta);
}

btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  btScalar delta = Unclamped(a, b, c);
  const btScalar sum = btScalar(c.m_appliedImpulse) + delta;
  if (sum < c.m_lowerLimit) {
    delta = c.m_lowerLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
  return Finish(a, b, c, delta);
}

btScalar RowKernelSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                      btPersistentManifold** manifolds, int numManifolds,
                                                      btTypedConstraint** constraints, int numConstraints,
                                                      const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  const btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  m_resolveSingleConstraintRowGeneric = &SolveRowGeneric;
  m_resolveSingleConstraintRowLowerLimit = &SolveRowLowerLimit;
  if (!(info.m_solverMode & SOLVER_RANDMIZE_ORDER))
    jointOrder_.Interleave(m_tmpSolverNonContactConstraintPool, m_tmpSolverBodyPool, m_orderNonContactConstraintPool);
  return r;
}

}  // namespace platform::physics_internal
