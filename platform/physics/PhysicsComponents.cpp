/*
 * Ties the concrete physics component classes to the names they are registered under.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

// Collider and Joint are left out because they have pure virtual methods and cannot be created. A
// new component kind needs its header and one line here.
void RegisterPhysicsComponents() {
  ComponentRegistry::Register<RigidBody>("RigidBody");
  ComponentRegistry::Register<BoxCollider>("BoxCollider");
  ComponentRegistry::Register<SphereCollider>("SphereCollider");
  ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
  ComponentRegistry::Register<MeshCollider>("MeshCollider");
  ComponentRegistry::Register<ConfigurableJoint>("ConfigurableJoint");
  ComponentRegistry::Register<FixedJoint>("FixedJoint");
}

}  // namespace platform
