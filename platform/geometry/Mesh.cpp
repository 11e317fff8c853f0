#include "platform/geometry/Mesh.h"

#include <algorithm>

namespace platform {

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3{});
  const size_t n = triangles_.size() / 3 * 3;
  for (size_t i = 0; i < n; i += 3) {
    auto a = static_cast<size_t>(triangles_[i]), b = static_cast<size_t>(triangles_[i + 1]),
         c = static_cast<size_t>(triangles_[i + 2]);
    if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
    // Area-weighted: a vertex shared by several faces gets their average; an unshared one its face's.
    Vector3 normal = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += normal;
    normals_[b] += normal;
    normals_[c] += normal;
  }
  for (auto& normal : normals_) normal = normal.Normalized();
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
