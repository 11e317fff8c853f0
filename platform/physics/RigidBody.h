#pragma once
#include <memory>

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace platform {

class PhysicsWorld;
namespace physics_internal {
struct Access;
struct BodyState;
}

// A dynamic rigid body whose pose is its object's transform (the pivot). Its shape is the
// compound of the enabled colliders on its object and on descendants that have no rigid body of
// their own; its centre of mass and inertia follow from them (mass split by volume). The body is
// built when it starts or is first used, and rebuilt when its colliders change.
//
// Editor-set fields take effect at the next Simulate.
class RigidBody : public Component {
 public:
  static constexpr const char* kTypeName = "RigidBody";
  RigidBody();
  ~RigidBody() override;

  float mass = 1;             // kg, > 0
  float drag = 0;             // fraction of linear velocity lost per second, 0..1
  float angularDrag = 0.05f;  // fraction of angular velocity lost per second, 0..1
  bool useGravity = true;
  bool isKinematic = false;   // moved only by its transform; pushes dynamic bodies, ignores forces
  float friction = 0.5f;      // Coulomb coefficient; combined with the other surface's by product
  float restitution = 0;      // bounciness 0..1; combined by product
  // Scales the inertia tensor along the object's local axes, e.g. (1, 20, 1) makes a segment
  // along local y much harder to twist about its own length. Usually (1, 1, 1).
  Vector3 inertiaScale{1, 1, 1};
  // Bullet's continuous collision: a swept sphere along the centre of mass's straight path. It
  // helps fast-moving bodies, not fast-rotating ones (see sweepCollision).
  bool continuousCollision = false;
  // For thin, fast-rotating bodies (a blade): after each internal step, rays along each
  // collider's long axis are cast from its previous to its current pose, and anything crossed is
  // reported as a collision begin like a touching contact. The rays do not push anything.
  bool sweepCollision = false;

  void VisitFields(FieldVisitor& v) override;

  // Continuous force in N at the centre of mass, accumulated until the next Simulate.
  void AddForce(Vector3 force);
  // Continuous force in N applied at a world point (m); the moment is taken about the centre of
  // mass as it is now.
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint);
  // Continuous torque in N·m, accumulated until the next Simulate.
  void AddTorque(Vector3 torque);

  Vector3 Velocity() const;              // m/s, of the centre of mass
  void SetVelocity(Vector3 velocity);
  Vector3 AngularVelocity() const;       // rad/s, world axes
  void SetAngularVelocity(Vector3 angularVelocity);
  // m/s, of the body's material point now at worldPoint.
  Vector3 PointVelocity(Vector3 worldPoint) const;

  Vector3 WorldCenterOfMass() const;     // m, world
  Vector3 CenterOfMass() const;          // m, in the object's local space
  // Principal moments of inertia in kg·m² (after inertiaScale).
  Vector3 InertiaTensor() const;

  // Whether the straight segment from → to (world, m) crosses one of the body's colliders, at the
  // pose of the last Simulate: a line-of-sight question that changes nothing in the world. False
  // while the body is not built.
  bool SegmentCrosses(Vector3 from, Vector3 to) const;

  // Whether the body has been built into the world (false before it started or was first used).
  bool IsBuilt() const;
  // Rebuilds the shape at the next Simulate (call after changing a collider's fields by code).
  void MarkShapeDirty();

  bool IsRegistered() const { return world_ != nullptr; }
  // Builds the body now if it is not built yet; false if it cannot be (inactive).
  bool EnsureBuilt() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  friend struct physics_internal::Access;  // the library's own sources build and step the body
  mutable std::unique_ptr<physics_internal::BodyState> state_;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace platform
