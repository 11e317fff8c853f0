/*
 * Captures where the two bodies stand and lets the derived class make a Bullet constraint from it.
 * EnsureBuilt fills a JointState with the bodies and the joint's frame relative to each, calls
 * CreateConstraint, then adds the constraint to the world; Unbuild undoes this. The stored frames
 * are relative to the objects' pivots, and FrameA and FrameB shift them to the centres of mass,
 * which Bullet works from.
 */
#include "platform/physics/Joint.h"

#include <limits>

#include "platform/assets/FieldVisitor.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/Access.h"
#include "platform/physics/internal/WorldState.h"
#include "platform/scene/Scene.h"

namespace platform {

using namespace physics_internal;

namespace physics_internal {

// With a centre of mass 0.5 m above the pivot, a joint at the pivot gets y = -0.5. Without another
// body the frame is already in world space.
btTransform JointState::FrameA() const {
  return other ? Access::State(*other)->comOffset.inverse() * frameOnOther : frameOnOther;
}
btTransform JointState::FrameB() const { return Access::State(*self)->comOffset.inverse() * frameOnSelf; }
btRigidBody& JointState::BodyA() const { return other ? *Access::State(*other)->body : btTypedConstraint::getFixedBody(); }
btRigidBody& JointState::BodyB() const { return *Access::State(*self)->body; }

}  // namespace physics_internal

Joint::Joint() = default;

Joint::~Joint() {
  if (world_) Access::World(*world_).Unregister(*this);
}

void Joint::VisitFields(FieldVisitor& v) {
  v("connectedBody", connectedBody);
  v("breakForce", breakForce, 0.0f, std::numeric_limits<float>::infinity());
}

void Joint::OnEnable() {
  world_ = &PhysicsWorld::Of(scene());
  Access::World(*world_).Register(*this);
}

void Joint::OnDisable() {
  if (world_) Access::World(*world_).Unregister(*this);
  world_ = nullptr;
}

void Joint::OnStart() { EnsureBuilt(); }

void Joint::SetConnectedBody(Ref<RigidBody> body) {
  connectedBody = std::move(body);
  // EnsureBuilt returns early while a constraint exists, so the old one must go first.
  Unbuild();
  EnsureBuilt();
}

static btTransform PivotOf(const Component& c) { return ToBt(c.transform().Position(), c.transform().Rotation()); }

bool Joint::EnsureBuilt() {
  if (broken_ || !world_) return false;
  if (state_ && state_->constraint) return true;
  RigidBody* self = GetComponent<RigidBody>();
  RigidBody* other = connectedBody.Get();
  if (!self || !self->IsRegistered()) return false;
  // Without this check the joint would be built against the world and pin its object there.
  if (connectedBody.Raw() && !other) return false;  // its body is gone: holds nothing
  if (other && (!other->IsRegistered() || other == self)) return false;
  if (!self->EnsureBuilt() || (other && !other->EnsureBuilt())) return false;

  auto st = std::make_unique<JointState>();
  st->self = self;
  st->other = other;
  st->solverInfo = &Access::World(*world_).world->getSolverInfo();
  // From the transforms: code may have placed the bodies since their last step.
  const btTransform joint = ToBt(transform().TransformPoint(LocalAnchor()), transform().Rotation() * LocalAxes());
  // An unrotated body at x = 2 with the joint at x = 2.5 gives 0.5 here.
  st->frameOnSelf = PivotOf(*self).inverse() * joint;
  st->frameOnOther = other ? PivotOf(*other).inverse() * joint : joint;
  CreateConstraint(*st);
  Access::World(*world_).world->addConstraint(st->constraint.get(), true);
  st->inWorld = true;
  state_ = std::move(st);
  return true;
}

void Joint::Unbuild() {
  if (!state_) return;
  // Bullet keeps a raw pointer, so removal comes before the reset. Simulate clears inWorld when it
  // has already removed the constraint itself.
  if (state_->inWorld && world_) Access::World(*world_).world->removeConstraint(state_->constraint.get());
  state_.reset();
}

void Joint::MarkBroken() {
  Unbuild();
  // A repeated call stops here, so the component is destroyed only once.
  if (broken_) return;
  broken_ = true;
  scene().Destroy(*this);
}

}  // namespace platform
