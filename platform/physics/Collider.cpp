/*
 * Keeps a collider registered with its scene's PhysicsWorld while it is enabled, and marks the
 * world's topology as dirty when MarkDirty reports a change.
 */
#include "platform/physics/Collider.h"

#include "platform/assets/FieldVisitor.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/Access.h"
#include "platform/physics/internal/WorldState.h"
#include "platform/scene/SceneObject.h"

namespace platform {

using physics_internal::Access;

Collider::Collider() = default;

Collider::~Collider() {
  if (world_) Access::World(*world_).Unregister(*this);
}

void Collider::VisitFields(FieldVisitor& v) {
  v("center", center);
  v("friction", friction);
  v("restitution", restitution);
}

RigidBody* Collider::AttachedRigidBody() const {
  // The search starts at the collider's own object, so the nearest body wins; an unregistered one
  // is skipped and the walk goes on upwards.
  for (const SceneObject* o = &object(); o; o = o->Parent())
    if (RigidBody* b = o->GetComponent<RigidBody>(); b && b->IsRegistered()) return b;
  return nullptr;
}

void Collider::MarkDirty() {
  ++revision_;
  if (world_) Access::World(*world_).topologyDirty = true;
}

void Collider::OnEnable() {
  world_ = &PhysicsWorld::Of(scene());
  Access::World(*world_).Register(*this);
}

void Collider::OnDisable() {
  if (world_) Access::World(*world_).Unregister(*this);
  // Cleared so the destructor does not unregister a second time.
  world_ = nullptr;
}

}  // namespace platform
