// The SSE row solver against Bullet's own scalar one: the same bits for every row, clamped or not,
// with locked axes or none.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/physics/internal/RowKernel.h"

namespace {

using platform::physics_internal::SolveRowGeneric;
using platform::physics_internal::SolveRowGenericUnitFactors;
using platform::physics_internal::SolveRowLowerLimit;
using platform::physics_internal::SolveRowLowerLimitUnitFactors;

// One input for a row function: two bodies and the constraint between them, held by value, so a
// plain copy gives a second function the same starting bits.
struct Row {
  btSolverBody a, b;
  btSolverConstraint c;
};

btVector3 RandomVector(std::mt19937& g, float scale) {
  std::uniform_real_distribution<float> d(-scale, scale);
  // C++ leaves the order of these three draws open, so the rows may differ between compilers; both
  // functions under test still get the same ones.
  btVector3 v(d(g), d(g), d(g));
  v.m_floats[3] = d(g);  // the unused lane carries whatever it carries
  return v;
}

// A factor per axis: 1, locked (0) or anything between.
btVector3 RandomFactors(std::mt19937& g) {
  std::uniform_int_distribution<int> pick(0, 2);
  std::uniform_real_distribution<float> any(0.1f, 1.5f);
  btVector3 f;
  for (int i = 0; i < 3; ++i) {
    const int k = pick(g);
    f.m_floats[i] = k == 0 ? 1.0f : k == 1 ? 0.0f : any(g);
  }
  return f;
}

void RandomBody(std::mt19937& g, btSolverBody& body, bool dynamic, bool unitFactors) {
  // Zeroes the fields not set below, so no row depends on leftover memory.
  std::memset(static_cast<void*>(&body), 0, sizeof body);
  body.m_deltaLinearVelocity = RandomVector(g, 3);
  body.m_deltaAngularVelocity = RandomVector(g, 30);
  body.m_angularFactor = unitFactors ? btVector3(1, 1, 1) : RandomFactors(g);
  body.m_linearFactor = unitFactors ? btVector3(1, 1, 1) : RandomFactors(g);
  std::uniform_real_distribution<float> mass(0.05f, 2.0f);
  // A body that is not dynamic gets inverse mass 0 and a null original body, as Bullet represents
  // the fixed world.
  const float inv = dynamic ? mass(g) : 0;
  body.m_invMass = btVector3(inv, inv, inv);
  body.m_originalBody = dynamic ? reinterpret_cast<btRigidBody*>(&body) : nullptr;  // only tested for null
}

// The remainders of `kind` choose the special cases, and their combinations repeat every 60 rows.
// Kind 0 has a fixed second body, a positive cfm, a lower limit of 0 and no upper bound; kind 7
// has two dynamic bodies, zero cfm and finite limits on both sides of 0.
Row RandomRow(std::mt19937& g, int kind, bool unitFactors) {
  Row r;
  RandomBody(g, r.a, true, unitFactors);
  RandomBody(g, r.b, kind % 3 != 0, unitFactors);
  std::memset(static_cast<void*>(&r.c), 0, sizeof r.c);
  r.c.m_contactNormal1 = RandomVector(g, 1);
  r.c.m_contactNormal2 = -r.c.m_contactNormal1;
  r.c.m_relpos1CrossNormal = RandomVector(g, 0.5f);
  r.c.m_relpos2CrossNormal = RandomVector(g, 0.5f);
  r.c.m_angularComponentA = RandomVector(g, 20);
  r.c.m_angularComponentB = RandomVector(g, 20);
  std::uniform_real_distribution<float> u(0.01f, 5.0f), s(-5.0f, 5.0f);
  r.c.m_jacDiagABInv = u(g);
  r.c.m_rhs = s(g);
  r.c.m_cfm = kind % 2 ? 0.0f : u(g) * 0.01f;
  // Drawn without regard to the limits, so a row may start outside them: −3 with a lower limit of
  // 0, say.
  r.c.m_appliedImpulse = s(g);
  // Limits that the step sometimes crosses either way.
  r.c.m_lowerLimit = kind % 4 == 0 ? 0.0f : -u(g);
  r.c.m_upperLimit = kind % 5 == 0 ? SIMD_INFINITY : u(g);
  return r;
}

// Compares bits, so 0 and −0 differ, which == would let pass. The fourth lane is left out, as it
// carries no result.
bool SameBits(const btVector3& x, const btVector3& y) { return std::memcmp(x.m_floats, y.m_floats, 3 * sizeof(float)) == 0; }
bool SameBits(float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; }

void ExpectSameAsBullet(btSingleConstraintRowSolver mine, btSingleConstraintRowSolver bullet, bool unitFactors) {
  // The fixed seed makes failures repeatable and gives two calls with the same `unitFactors` the
  // same rows.
  std::mt19937 g(7);
  int clamped = 0;
  for (int i = 0; i < 20000; ++i) {
    // Copied before either call, because a row function changes the bodies and the applied impulse
    // in place.
    Row ours = RandomRow(g, i, unitFactors), theirs = ours;
    const float r1 = mine(ours.a, ours.b, ours.c);
    const float r2 = bullet(theirs.a, theirs.b, theirs.c);
    ASSERT_TRUE(SameBits(r1, r2)) << "row " << i << ": " << r1 << " vs " << r2;
    ASSERT_TRUE(SameBits(ours.c.m_appliedImpulse, theirs.c.m_appliedImpulse)) << "row " << i;
    ASSERT_TRUE(SameBits(ours.a.m_deltaLinearVelocity, theirs.a.m_deltaLinearVelocity)) << "row " << i;
    ASSERT_TRUE(SameBits(ours.a.m_deltaAngularVelocity, theirs.a.m_deltaAngularVelocity)) << "row " << i;
    ASSERT_TRUE(SameBits(ours.b.m_deltaLinearVelocity, theirs.b.m_deltaLinearVelocity)) << "row " << i;
    ASSERT_TRUE(SameBits(ours.b.m_deltaAngularVelocity, theirs.b.m_deltaAngularVelocity)) << "row " << i;
    const float applied = ours.c.m_appliedImpulse;
    // Exact equality works because clamping stores the limit itself.
    if (applied == ours.c.m_lowerLimit || applied == ours.c.m_upperLimit) ++clamped;
  }
  EXPECT_GT(clamped, 1000);  // the clamping branches were exercised, not only the free one
}

// Each row function against Bullet's, on bodies with locked and scaled axes and on bodies with
// none; the function for unit factors only where it is used, on bodies with none.
void ExpectBothKernelsSameAsBullet(btSingleConstraintRowSolver general, btSingleConstraintRowSolver unit,
                                   btSingleConstraintRowSolver bullet) {
  {
    SCOPED_TRACE("locked and scaled axes");
    ExpectSameAsBullet(general, bullet, false);
  }
  {
    SCOPED_TRACE("unit factors");
    ExpectSameAsBullet(general, bullet, true);
  }
  {
    // Runs on the same rows as the block above, so a failure here alone points to the unit-factor
    // function.
    SCOPED_TRACE("the function for unit factors");
    ExpectSameAsBullet(unit, bullet, true);
  }
}

TEST(RowKernel, GenericRowsGiveBulletsScalarBits) {
  // Needed only to hand out Bullet's scalar function; it solves nothing here.
  btSequentialImpulseConstraintSolver solver;
  ExpectBothKernelsSameAsBullet(&SolveRowGeneric, &SolveRowGenericUnitFactors, solver.getScalarConstraintRowSolverGeneric());
}

TEST(RowKernel, ContactRowsGiveBulletsScalarBits) {
  btSequentialImpulseConstraintSolver solver;
  // Lower-limit rows clamp only from below, so here only hits on the lower limit add to the
  // clamped count.
  ExpectBothKernelsSameAsBullet(&SolveRowLowerLimit, &SolveRowLowerLimitUnitFactors,
                                solver.getScalarConstraintRowSolverLowerLimit());
}

}  // namespace
