/*
 * Turns the joint's fields into settings of one Bullet six-degree-of-freedom spring constraint.
 * Joint::EnsureBuilt calls CreateConstraint once the frames are known, and PhysicsWorld::Simulate
 * has ApplySettings run again before its steps, so limits, drives and target can change without a
 * rebuild. The frames, by contrast, keep the anchor and axes they were built with. Bullet's angles
 * have the opposite sign to the fields here, so limits, target and measured angles all change sign
 * on the way through.
 */
#include "platform/physics/ConfigurableJoint.h"

#include <algorithm>
#include <limits>

#include "platform/assets/FieldVisitor.h"
#include "platform/physics/internal/SixDofJoint.h"
#include "platform/physics/internal/WorldState.h"

namespace platform {

namespace {
constexpr float kRadians = 3.14159265358979f / 180.0f;
}

void AngularLimit::VisitFields(FieldVisitor& v) {
  v("motion", motion, JointMotion::Locked, JointMotion::Free);
  v("low", low, -180.0f, 180.0f);
  v("high", high, -180.0f, 180.0f);
  v.Require("high", low <= high, "expected at least low (the limits are reversed)");
}

void AngularDrive::VisitFields(FieldVisitor& v) {
  v("spring", spring, 0.0f, std::numeric_limits<float>::infinity());
  v("damper", damper, 0.0f, std::numeric_limits<float>::infinity());
  v("limitStiffness", limitStiffness);
  v("maxForce", maxForce, 0.0f, std::numeric_limits<float>::infinity());
  v("servoSpeed", servoSpeed);
}

void ConfigurableJoint::VisitFields(FieldVisitor& v) {
  Joint::VisitFields(v);
  v("anchor", anchor);
  v("axes", axes);
  v("angularX", angularX);
  v("angularY", angularY);
  v("angularZ", angularZ);
  v("angularDrive", angularDrive);
  v("targetRotation", targetRotation);
}

void ConfigurableJoint::CreateConstraint(physics_internal::JointState& st) {
  // A is the connected body, B this one: Bullet measures B's rotation relative to A.
  st.constraint = std::make_unique<physics_internal::SixDofJoint>(st.BodyA(), st.BodyB(), st.FrameA(), st.FrameB(),
                                                                  *st.solverInfo);
  // Equal lower and upper limits lock an axis, so zero on all three pins the joint point of both
  // bodies together.
  st.constraint->setLinearLowerLimit(btVector3(0, 0, 0));
  st.constraint->setLinearUpperLimit(btVector3(0, 0, 0));
  ApplySettings(st);
}

void ConfigurableJoint::ApplySettings(physics_internal::JointState& st) {
  btGeneric6DofSpring2Constraint& c = *st.constraint;
  // The target in the joint's own axes, as the Euler angles Bullet compares with (its extraction
  // gives -θ for a turn of +θ about an axis, and so do its measured angles).
  const Quaternion inAxes = Quaternion::Inverse(axes) * targetRotation * axes;
  btVector3 target;
  btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(physics_internal::ToBt(Quaternion::Normalize(inAxes))), target);

  const AngularLimit* limits[3] = {&angularX, &angularY, &angularZ};
  const AngularDrive& d = angularDrive;
  // A damper alone also enables the spring; with zero stiffness it only resists turning.
  const bool spring = d.spring > 0 || d.damper > 0;
  const bool servo = d.maxForce > 0 && d.servoSpeed > 0;
  for (int i = 0; i < 3; ++i) {
    const AngularLimit& l = *limits[i];
    const int dof = 3 + i;
    switch (l.motion) {
      case JointMotion::Locked: c.setLimit(dof, 0, 0); break;
      case JointMotion::Limited:  // Bullet's angles run the other way round
        // Negating swaps the ends: low -30 and high 45 become -45° to 30°, about -0.785 to 0.524
        // rad. The min and max keep the range closed if code set the fields reversed; Bullet would
        // otherwise read it as free.
        c.setLimit(dof, -std::max(l.low, l.high) * kRadians, -std::min(l.low, l.high) * kRadians);
        break;
      case JointMotion::Free: c.setLimit(dof, 1, -1); break;  // low above high: free
    }
    const bool driven = l.motion != JointMotion::Locked;
    // Set either way, so a drive switched off or an axis now locked loses its earlier spring.
    c.enableSpring(dof, driven && spring);
    if (driven && spring) {
      c.setStiffness(dof, d.spring, d.limitStiffness);
      c.setDamping(dof, d.damper, d.limitStiffness);
      c.setEquilibriumPoint(dof, target[i]);
    }
    c.enableMotor(dof, driven && servo);
    if (driven && servo) {
      c.setServo(dof, true);
      c.setServoTarget(dof, target[i]);
      c.setTargetVelocity(dof, d.servoSpeed);
      c.setMaxMotorForce(dof, d.maxForce);
    }
  }
}

Vector3 ConfigurableJoint::CurrentAngles() const {
  auto* st = State();
  if (!st || !st->constraint) return {};
  // getAngle returns stored values, so they are refreshed from the bodies' present poses first.
  st->constraint->calculateTransforms();
  // The minus undoes Bullet's sign: 0.5 rad there is returned as about -28.6°.
  const float deg = -1 / kRadians;
  return {st->constraint->getAngle(0) * deg, st->constraint->getAngle(1) * deg, st->constraint->getAngle(2) * deg};
}

}  // namespace platform
