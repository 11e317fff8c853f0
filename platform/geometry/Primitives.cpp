/*
 * Builds triangle lists in local vectors, giving each face or side its own vertices and offsetting
 * its indices by the vertex count before it. The finished vectors are moved into a Mesh, where
 * SetVertices also computes the bounds. Only the cube then derives normals, which needs both
 * arrays in place.
 */
#include "platform/geometry/Primitives.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>
#include "platform/core/Mathf.h"

namespace platform {

std::shared_ptr<Mesh> MakeCube(float half) {
  std::vector<Vector3> v;
  std::vector<int32_t> t;
  const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
  for (int a = 0; a < 3; ++a) {
    for (float s : {1.0f, -1.0f}) {
      // Flipping u along with n keeps u × w = n on both faces of an axis; otherwise the two would
      // wind opposite ways.
      const Vector3 n = axes[a] * s, u = axes[(a + 1) % 3] * s, w = axes[(a + 2) % 3];
      const auto base = static_cast<int32_t>(v.size());
      for (auto [du, dw] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
        v.push_back((n + u * du + w * dw) * half);
      for (int32_t i : {0, 2, 1, 0, 3, 2}) t.push_back(base + i);
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(v));
  mesh->SetTriangles(std::move(t));
  mesh->RecalculateNormals();
  return mesh;
}

std::shared_ptr<Mesh> MakeCylinder(int sides, float radius, float height) {
  std::vector<Vector3> v;
  std::vector<int32_t> t;
  const float r = radius;
  // Zero or negative sides skip the loop and give an empty mesh.
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(sides);
    const Vector3 p0{r * Mathf::Cos(a0), 0, r * Mathf::Sin(a0)}, p1{r * Mathf::Cos(a1), 0, r * Mathf::Sin(a1)};
    const Vector3 up{0, height / 2, 0};
    // Six vertices a side: side 1 has b = 6, its quad 6 to 9, its cap centres 10 (top) and 11
    // (bottom).
    const auto b = static_cast<int32_t>(v.size());
    // One side quad, then the top and bottom caps' slices to the axis.
    v.insert(v.end(), {p0 - up, p1 - up, p1 + up, p0 + up, up, -up});
    t.insert(t.end(), {b, b + 2, b + 1, b, b + 3, b + 2, b + 3, b + 4, b + 2, b, b + 1, b + 5});
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(v));
  mesh->SetTriangles(std::move(t));
  return mesh;
}

}  // namespace platform
