#pragma once
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/scene/Ref.h"

namespace platform {

class Collider;
class RigidBody;

// One point of a contact, in world space.
struct ContactPoint {
  Vector3 point;   // m; midway between the two surfaces
  Vector3 normal;  // unit; points from the other collider towards the receiving body
  float separation = 0;  // m; negative while the surfaces overlap
};

// What a collision-begin report tells the receiving body about the contact.
struct Collision {
  Ref<RigidBody> rigidBody;    // the other body; none when the other collider is static
  Ref<Collider> collider;      // the other collider
  Ref<Collider> thisCollider;  // the receiving body's collider that was touched
  std::vector<ContactPoint> contacts;  // at least one
  // In m/s: velocity of the receiving body minus that of the other, both at contacts[0].point and
  // taken before the solver of the step in which the contact began (so an impact is seen whole).
  // Its part along -normal is the closing speed.
  Vector3 relativeVelocity;
};

// Components that multiply-inherit this receive a report once per new contact between one of
// their rigid body's colliders and another collider (or, on a static collider's object, between
// that collider and another). Called inside PhysicsWorld::Simulate, after the step's poses are
// written back; a break force set here acts from the next step on.
class CollisionHandler {
 public:
  virtual ~CollisionHandler() = default;
  virtual void OnCollisionBegin(const Collision& collision) = 0;
};

}  // namespace platform
