#pragma once
#include "platform/core/Quaternion.h"
#include "platform/physics/Joint.h"

namespace platform {

enum class JointMotion { Locked = 0, Limited = 1, Free = 2 };

// Rotation about one joint axis; an angle θ is the turn Quaternion::AngleAxis(θ, axis).
struct AngularLimit {
  JointMotion motion = JointMotion::Free;
  float low = -45;   // degrees, when Limited
  float high = 45;   // degrees, when Limited
  void VisitFields(FieldVisitor& v);
};

// Drives the joint towards targetRotation on every free or limited axis.
struct AngularDrive {
  float spring = 0;   // N·m/rad; 0: no spring
  float damper = 0;   // N·m·s/rad
  // Bullet caps a spring to what it can integrate stably at the step (about I/(16·dt²)), which
  // makes stiff springs much softer than asked; false gives the spring as asked, at the risk of
  // blowing up.
  bool limitStiffness = true;
  // A servo motor towards the same target: turns at up to servoSpeed (rad/s) with at most
  // maxForce (N·m). Holds poses more stiffly than a capped spring. 0: no motor.
  float maxForce = 0;
  float servoSpeed = 0;
  void VisitFields(FieldVisitor& v);
};

// A ball-and-socket joint with per-axis angular limits and an angular drive (Bullet's
// generic 6-DOF spring constraint); linear motion is locked. The joint's axes are the object's
// local axes turned by `axes`; angles are Euler angles applied x, then y, then z, and the
// y range must stay within ±90°. Angles are measured from the pose at which the joint was built.
class ConfigurableJoint : public Joint {
 public:
  static constexpr const char* kTypeName = "ConfigurableJoint";

  Vector3 anchor{};                       // m, local; the segment's proximal joint is its origin
  Quaternion axes = Quaternion::Identity();  // local orientation of the joint's x, y, z axes
  AngularLimit angularX, angularY, angularZ;
  AngularDrive angularDrive;
  // Wanted rotation of this object relative to the connected body, as a local rotation relative
  // to the built pose: this object's wanted local rotation = (its built local rotation) ·
  // targetRotation. Identity holds the built pose.
  Quaternion targetRotation = Quaternion::Identity();

  void VisitFields(FieldVisitor& v) override;

  // Current joint angles in degrees (x, y, z), 0 at the built pose; zero when not built.
  Vector3 CurrentAngles() const;

 protected:
  Vector3 LocalAnchor() const override { return anchor; }
  Quaternion LocalAxes() const override { return axes; }

 private:
  void CreateConstraint(physics_internal::JointState& state) override;
  void ApplySettings(physics_internal::JointState& state) override;
};

}  // namespace platform
