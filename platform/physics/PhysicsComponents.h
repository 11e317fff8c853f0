#pragma once

namespace platform {

// Registers every physics component with the ComponentRegistry under its class name:
// RigidBody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, ConfigurableJoint, FixedJoint.
void RegisterPhysicsComponents();

}  // namespace platform
