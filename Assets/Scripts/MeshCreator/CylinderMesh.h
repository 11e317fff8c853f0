#pragma once
#include <memory>

#include "platform/core/Vector3.h"
#include "platform/geometry/Mesh.h"

namespace MeshCreator {

// Parameters of a chamfered cylinder along local y (metres); see CylinderCreator for the fields.
struct CylinderShape {
  int segments = 16;        // sides around the axis, at least 3
  float radius = 1;         // side band radius
  float height = 2;         // bottom cap to top cap
  int chamferSegments = 1;  // bands per bevel, at least 0
  float chamferSize = 0.1f; // requested bevel size, limited to 0.4·height and 0.8·radius
  platform::Vector3 offset{};
};

// Builds the flat-shaded mesh: no vertex shared, 12·n·(c + 1) vertices, triangle k = vertices 3k..3k+2,
// faces wound so that (p2 − p1) × (p3 − p1) points out of the solid; normals recalculated.
std::shared_ptr<platform::Mesh> GenerateCylinderMesh(const CylinderShape& shape);

}  // namespace MeshCreator
