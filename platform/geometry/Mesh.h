#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/geometry/Bounds.h"

namespace platform {

// Triangle mesh data, backend-free. Positions are in the owning object's local space, metres.
class Mesh {
 public:
  void SetVertices(std::vector<Vector3> v) { vertices_ = std::move(v); RecalculateBounds(); ++version_; }
  void SetUV(std::vector<Vector2> uv) { uv_ = std::move(uv); ++version_; }
  void SetTriangles(std::vector<int32_t> t) { triangles_ = std::move(t); ++version_; }

  const std::vector<Vector3>& Vertices() const { return vertices_; }
  const std::vector<Vector2>& UV() const { return uv_; }
  const std::vector<int32_t>& Triangles() const { return triangles_; }
  const std::vector<Vector3>& Normals() const { return normals_; }
  const Bounds& GetBounds() const { return bounds_; }

  // Per vertex, the normalised sum of the face normals (p2 − p1) × (p3 − p1) of the triangles using it
  // (so weighted by area); a vertex used by one triangle carries that face's normal. Independent of
  // the mesh's scale: a degenerate face (the sine at its first corner under 1e-6) adds nothing, and
  // a vertex with no direction left gets a zero normal.
  void RecalculateNormals();
  void RecalculateBounds();
  // Bumped on every change, so backends and colliders can tell when to rebuild.
  uint32_t Version() const { return version_; }

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector2> uv_;
  std::vector<int32_t> triangles_;
  std::vector<Vector3> normals_;
  Bounds bounds_{};
  uint32_t version_ = 0;
};

}  // namespace platform
