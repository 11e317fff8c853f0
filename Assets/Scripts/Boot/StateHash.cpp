/*
 * Folds the rigid bodies and then the ragdoll parts under one object into a single running hash.
 * The order of the Add calls is part of the result, so moving, adding or dropping one gives other
 * fingerprints for the same state.
 */
#include "Assets/Scripts/Boot/StateHash.h"

#include <vector>

#include "Assets/Scripts/RagdollPart.h"
#include "platform/core/Fnv1a.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"

namespace boot {
namespace {

void AddVector(platform::Fnv1a& hash, platform::Vector3 v) {
  hash.Add(v.x);
  hash.Add(v.y);
  hash.Add(v.z);
}

}  // namespace

uint64_t StateHash(const platform::SceneObject& root) {
  platform::Fnv1a hash;
  std::vector<platform::RigidBody*> bodies;
  root.GetComponentsInChildren(bodies, true);
  // Hashing the count first keeps an added or removed body from passing unnoticed.
  hash.Add(static_cast<uint64_t>(bodies.size()));
  for (const platform::RigidBody* body : bodies) {
    const platform::Transform& t = body->transform();
    AddVector(hash, t.Position());
    const platform::Quaternion q = t.Rotation();
    hash.Add(q.x);
    hash.Add(q.y);
    hash.Add(q.z);
    hash.Add(q.w);
    // An unbuilt body adds zeros in place of its two velocities, so each body contributes 13
    // floats either way.
    const bool built = body->IsBuilt();
    AddVector(hash, built ? body->Velocity() : platform::Vector3{});
    AddVector(hash, built ? body->AngularVelocity() : platform::Vector3{});
  }
  std::vector<RagdollPart*> parts;
  root.GetComponentsInChildren(parts, true);
  hash.Add(static_cast<uint64_t>(parts.size()));
  for (const RagdollPart* part : parts) hash.Add(part->CurrentHp());
  return hash.Value();
}

}  // namespace boot
