#pragma once
#include <memory>

#include "platform/geometry/Mesh.h"

namespace platform {

// Closed meshes for checks, benchmarks and placeholder scenery, centred on the origin, every
// triangle of one mesh wound the same way round. Sizes in metres.

// A cube of half-size `half`, four vertices a face so each face has its own flat normal (set).
std::shared_ptr<Mesh> MakeCube(float half);

// An n-sided cylinder of `radius` and `height` around the y axis, with both caps; no normals.
std::shared_ptr<Mesh> MakeCylinder(int sides, float radius, float height);

}  // namespace platform
