#include "platform/geometry/Mesh.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {
constexpr float kDegenerateSine = 1e-6f;
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3{});
  // Every test below is relative to the face's own size, so a mesh's normals do not depend on its
  // scale: a 1 mm chamfer is lit like a 1 m one.
  std::vector<float> weight(vertices_.size(), 0.0f);  // summed face areas (x2) at each vertex
  const size_t n = triangles_.size() / 3 * 3;
  for (size_t i = 0; i < n; i += 3) {
    auto a = static_cast<size_t>(triangles_[i]), b = static_cast<size_t>(triangles_[i + 1]),
         c = static_cast<size_t>(triangles_[i + 2]);
    if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
    const Vector3 ab = vertices_[b] - vertices_[a], ac = vertices_[c] - vertices_[a];
    // Area-weighted: a vertex shared by several faces gets their average; an unshared one its face's.
    const Vector3 normal = Vector3::Cross(ab, ac);
    const float area2 = normal.Magnitude();
    // Degenerate (collinear or repeated corners): the sine of the angle at a is under 1e-6.
    if (!(area2 > kDegenerateSine * ab.Magnitude() * ac.Magnitude())) continue;
    for (size_t v : {a, b, c}) {
      normals_[v] += normal;
      weight[v] += area2;
    }
  }
  for (size_t v = 0; v < normals_.size(); ++v) {
    const float m = normals_[v].Magnitude();
    // Faces that cancel out (a vertex on a knife edge) leave no direction worth keeping.
    normals_[v] = m > kDegenerateSine * weight[v] && m > 0 ? normals_[v] / m : Vector3{};
  }
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

}  // namespace platform
