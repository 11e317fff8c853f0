/*
 * Gives code access to one Bullet body that is built on demand. Enabling registers the component
 * with the world; the force, velocity and mass methods then go through EnsureBuilt, so they can
 * work before the first Simulate, and they do nothing or return a plain default when no body can
 * be built. Velocities are read and written in Bullet directly, while forces and torques add up in
 * the shared state until PhysicsWorld::Simulate applies and clears them.
 */
#include "platform/physics/RigidBody.h"

#include "platform/assets/FieldVisitor.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/Access.h"
#include "platform/physics/internal/WorldState.h"

namespace platform {

using namespace physics_internal;

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
  if (world_) Access::World(*world_).Unregister(*this);
}

void RigidBody::VisitFields(FieldVisitor& v) {
  v("mass", mass);
  // A NaN mass fails this test too, since comparisons with NaN are false.
  v.Require("mass", mass > 0 && mass <= 1e6f, "expected a mass above 0 and at most 1e+06 kg");
  v("drag", drag, 0.0f, 1.0f);
  v("angularDrag", angularDrag, 0.0f, 1.0f);
  v("useGravity", useGravity);
  v("isKinematic", isKinematic);
  v("friction", friction, 0.0f, 1000.0f);
  v("restitution", restitution, 0.0f, 1.0f);
  v("inertiaScale", inertiaScale);
  v("continuousCollision", continuousCollision);
  v("sweepCollision", sweepCollision);
}

void RigidBody::OnEnable() {
  world_ = &PhysicsWorld::Of(scene());
  Access::World(*world_).Register(*this);
}

void RigidBody::OnDisable() {
  if (world_) Access::World(*world_).Unregister(*this);
  world_ = nullptr;
}

void RigidBody::OnStart() { EnsureBuilt(); }

bool RigidBody::IsBuilt() const { return state_ && state_->body; }

bool RigidBody::SegmentCrosses(Vector3 from, Vector3 to) const {
  if (!IsBuilt()) return false;
  const btVector3 a = ToBt(from), b = ToBt(to);
  // This compares squared length, so a segment shorter than 1e-6 m counts as no crossing.
  if ((b - a).length2() < btScalar(1e-12)) return false;
  // One object against the ray, so the broadphase (its boxes lag the last step) is not asked.
  const btCollisionObject& object = *state_->body;
  btCollisionWorld::ClosestRayResultCallback hit(a, b);
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), a), btTransform(btQuaternion::getIdentity(), b),
                                  const_cast<btCollisionObject*>(&object), object.getCollisionShape(),
                                  object.getWorldTransform(), hit);
  return hit.hasHit();
}

bool RigidBody::EnsureBuilt() const {
  if (IsBuilt()) return true;
  if (!world_) return false;
  // The cast lets const queries such as Velocity build the body at first use.
  Access::World(*world_).BuildBody(const_cast<RigidBody&>(*this));
  return IsBuilt();
}

void RigidBody::MarkShapeDirty() {
  if (world_) Access::World(*world_).topologyDirty = true;
  if (state_) state_->builtMass = -1;  // forces the rebuild
}

void RigidBody::AddForce(Vector3 force) {
  if (!EnsureBuilt()) return;
  state_->force += ToBt(force);
}

void RigidBody::AddForceAtPosition(Vector3 force, Vector3 worldPoint) {
  if (!EnsureBuilt()) return;
  state_->force += ToBt(force);
  // Torque is the lever arm crossed with the force: 10 N along y, applied 1 m along x from the
  // centre of mass, adds 10 N·m about z.
  state_->torque += (ToBt(worldPoint) - ToBt(WorldCenterOfMass())).cross(ToBt(force));
}

void RigidBody::AddTorque(Vector3 torque) {
  if (!EnsureBuilt()) return;
  state_->torque += ToBt(torque);
}

Vector3 RigidBody::Velocity() const { return EnsureBuilt() ? FromBt(state_->body->getLinearVelocity()) : Vector3{}; }

void RigidBody::SetVelocity(Vector3 velocity) {
  if (EnsureBuilt()) state_->body->setLinearVelocity(ToBt(velocity));
}

Vector3 RigidBody::AngularVelocity() const {
  return EnsureBuilt() ? FromBt(state_->body->getAngularVelocity()) : Vector3{};
}

void RigidBody::SetAngularVelocity(Vector3 angularVelocity) {
  if (EnsureBuilt()) state_->body->setAngularVelocity(ToBt(angularVelocity));
}

Vector3 RigidBody::PointVelocity(Vector3 worldPoint) const {
  if (!EnsureBuilt()) return {};
  const btRigidBody& b = *state_->body;
  // Spin adds its cross product with the arm: 2 rad/s about z, at 1 m along x, adds 2 m/s along y.
  return FromBt(b.getLinearVelocity() + b.getAngularVelocity().cross(ToBt(worldPoint - WorldCenterOfMass())));
}

// From the transform, so a pose written by code counts before the next step.
Vector3 RigidBody::WorldCenterOfMass() const {
  if (!EnsureBuilt()) return transform().Position();
  return transform().TransformPoint(CenterOfMass());
}

Vector3 RigidBody::CenterOfMass() const {
  if (!EnsureBuilt()) return {};
  // Local space includes the object's scale; the offset is in unscaled pivot space.
  Vector3 offset = FromBt(state_->comOffset.getOrigin());
  Vector3 s = transform().LossyScale();
  // An offset of 0.5 m at scale 2 gives 0.25, which TransformPoint in WorldCenterOfMass scales
  // back to 0.5 m. A zero scale yields 0 instead of a division by zero.
  return {s.x != 0 ? offset.x / s.x : 0, s.y != 0 ? offset.y / s.y : 0, s.z != 0 ? offset.z / s.z : 0};
}

Vector3 RigidBody::InertiaTensor() const {
  if (!EnsureBuilt()) return {};
  const btVector3 inv = state_->body->getInvInertiaDiagLocal();
  // Bullet stores inverses, with 0 for an axis that torque cannot turn; that stays 0 here, while
  // 0.25 becomes 4 kg·m².
  auto inverse = [](btScalar x) { return x != 0 ? 1 / x : 0; };
  return {inverse(inv.x()), inverse(inv.y()), inverse(inv.z())};
}

}  // namespace platform
