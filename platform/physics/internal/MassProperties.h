#pragma once
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/physics/internal/WorldState.h"

namespace platform::physics_internal {

struct MassChild {
  btTransform pivotToShape;  // the shape's frame in the body's pivot space
  const OwnedShape* shape;
};

struct MassResult {
  btTransform comOffset;  // pivot → principal centre-of-mass frame
  btVector3 inertia;      // principal moments, kg·m²
};

// Splits `mass` over the children by volume (equally if they have none) and returns the centre
// of mass and principal inertia of the whole; inertiaScale scales the tensor along the pivot's
// axes first. With no children: the pivot, and a 0.1 m solid sphere's inertia.
MassResult ComputeMass(const std::vector<MassChild>& children, float mass, Vector3 inertiaScale);

}  // namespace platform::physics_internal
