#pragma once
// Private to platform/physics: the Bullet constraint behind a ConfigurableJoint.
#include "platform/physics/internal/Bullet.h"

namespace platform::physics_internal {

// Bullet's 6-DOF spring joint emits two solver rows for every limited angular axis in every step,
// wherever the axis stands. A limit row only pushes once the axis closes on its limit faster than
// erp · distance / h; until then it solves to exactly zero impulse and only costs time. This joint
// leaves an axis's limit rows out for a step when the axis stands farther from both limits than
// the joint's relative spin could bring it to that point, with a margin for what the solver's own
// impulses add to the spin within the step: such rows would have pushed nothing.
class SixDofJoint final : public btGeneric6DofSpring2Constraint {
 public:
  // The world's solver settings, read at each step: the internal step and the limits' ERP.
  SixDofJoint(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB,
              const btContactSolverInfo& solverInfo)
      : btGeneric6DofSpring2Constraint(a, b, frameA, frameB, RO_XYZ), solverInfo_(solverInfo) {}

  // Distance kept from a limit whatever the spin, rad (5°).
  static constexpr btScalar kMargin = btScalar(0.0873);
  // Headroom on the spin at the step's start for the solver's impulses within the step.
  static constexpr btScalar kSpinHeadroom = 2;

  void getInfo1(btConstraintInfo1* info) override;

  // Limited angular axes seen and left without rows, counted over all steps so far.
  long long LimitedAxisSteps() const { return limitedAxisSteps_; }
  long long PrunedAxisSteps() const { return prunedAxisSteps_; }

 private:
  const btContactSolverInfo& solverInfo_;
  long long limitedAxisSteps_ = 0;
  long long prunedAxisSteps_ = 0;
};

}  // namespace platform::physics_internal
