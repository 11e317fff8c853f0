#include "platform/physics/internal/SixDofJoint.h"

namespace platform::physics_internal {

namespace {

// A body's spin as the solver starts from it: its velocity plus this step's torque impulse.
btVector3 StartSpin(const btRigidBody& body, btScalar h) {
  return body.getAngularVelocity() + body.getInvInertiaTensorWorld() * body.getTotalTorque() * h;
}

}  // namespace

void SixDofJoint::getInfo1(btConstraintInfo1* info) {
  btGeneric6DofSpring2Constraint::getInfo1(info);  // angles and per-axis limit state for this step
  const btScalar h = solverInfo_.m_timeStep;
  const btScalar erp = solverInfo_.m_erp;
  if (!(h > 0) || !(erp > 0)) return;
  const btScalar spin = (StartSpin(getRigidBodyA(), h) - StartSpin(getRigidBodyB(), h)).length();
  // The lower row starts to push once the closing speed exceeds erp · distance / h (and the
  // upper one likewise); the spin about one axis is at most the whole relative spin.
  const btScalar reach = kMargin + kSpinHeadroom * spin * h / erp;
  for (int i = 0; i < 3; ++i) {
    btRotationalLimitMotor2& axis = *getRotationalLimitMotor(i);
    if (axis.m_currentLimit != 4) continue;  // free, locked, or not a range
    ++limitedAxisSteps_;
    // Inside the range, the error to the low limit is positive and to the high one negative.
    if (axis.m_currentLimitError > reach && -axis.m_currentLimitErrorHi > reach) {
      axis.m_currentLimit = 0;  // getInfo2 then writes neither limit row; drive rows stay
      info->m_numConstraintRows -= 2;
      ++prunedAxisSteps_;
    }
  }
}

}  // namespace platform::physics_internal
