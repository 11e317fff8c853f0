#pragma once
#include <cstdint>

namespace platform {
class SceneObject;
}

namespace boot {

// A fingerprint of the physical state under `root` (a level), so two runs can be compared level by
// level: 64-bit FNV-1a over the raw float bits of every rigid body's world position, rotation,
// linear and angular velocity, then every body segment's current hit points. Bodies and segments
// are taken in hierarchy order (children in order, inactive ones too), never by address, so equal
// runs give equal hashes and any drift in a single bit shows. Reads only: an unbuilt body counts as
// at rest and is not built.
uint64_t StateHash(const platform::SceneObject& root);

}  // namespace boot
