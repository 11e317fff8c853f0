#pragma once
// Private to platform/physics: the solver rows of a locked-position 6-DOF joint, written directly.
#include "platform/physics/internal/Bullet.h"

namespace platform::physics_internal {

// Bullet sets up a joint's rows in two passes over a generic interface: the joint fills strided
// arrays through getInfo2 (its linear axes through a copy of a 20-field motor each, its levers
// recomputed for every row), then the solver finishes every row with four inertia products and
// the bodies' velocities read again. The game's joints are all one kind — Bullet's 6-DOF spring
// joint with its position locked (a ConfigurableJoint, or a FixedJoint's weld) — so this writes
// their rows straight into the solver's rows: the same expressions on the same values in the same
// order, each computed once where Bullet repeats it (an axis's inertia product serves all its
// rows; a body's velocities serve all rows of the joint; with an angular factor of 1 the
// angular component is that product itself). The rows come out bit for bit Bullet's.
//
// Covers a btGeneric6DofSpring2Constraint with Euler order XYZ, no per-axis ERP or CFM of its own
// and all three linear axes locked without motor or spring; any angular set-up (locked, limited,
// free, servo, spring, capped or not). Everything else is left to Bullet.
bool WritesJointRowsDirectly(btTypedConstraint& constraint);

// The rows Bullet's convertJoint would write for `constraint` (covered, as above, and with
// getInfo1 already run for this step, which gave info1): rows[0 .. info1.m_numConstraintRows).
// `bodyA` and `bodyB` are the solver bodies of its two bodies, at ids idA and idB.
void WriteJointRows(btGeneric6DofSpring2Constraint& constraint, const btTypedConstraint::btConstraintInfo1& info1,
                    btSolverConstraint* rows, int idA, int idB, const btSolverBody& bodyA, const btSolverBody& bodyB,
                    int iterations, const btContactSolverInfo& info);

}  // namespace platform::physics_internal
