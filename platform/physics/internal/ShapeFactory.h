#pragma once
#include "platform/physics/Collider.h"
#include "platform/physics/internal/WorldState.h"

namespace platform::physics_internal {

// Builds the Bullet shape a collider describes, scaled by the collider object's world scale.
// `dynamic` chooses a convex hull for a mesh (a triangle mesh otherwise). Returns an empty shape
// pointer when there is nothing to build (a mesh collider still waiting for its mesh).
OwnedShape BuildShape(const ColliderShape& description, Vector3 scale, bool dynamic);

}  // namespace platform::physics_internal
