#include <gtest/gtest.h>

#include <set>

#include "Assets/Scripts/MeshCreator/CylinderMesh.h"

using MeshCreator::CylinderShape;
using MeshCreator::GenerateCylinderMesh;
using platform::Vector3;

namespace {

// Is the triangle's (p2 − p1) × (p3 − p1) pointing away from the solid? For the side and bevels
// "away" is away from the axis; for caps, away from the cap's plane towards outside.
bool FacesOutwards(const Vector3& p1, const Vector3& p2, const Vector3& p3, const CylinderShape& s) {
  Vector3 n = Vector3::Cross(p2 - p1, p3 - p1);
  if (n.SqrMagnitude() < 1e-12f) return true;  // degenerate bands (chamfer 0) have no direction
  Vector3 centroid = (p1 + p2 + p3) / 3.0f - s.offset;
  Vector3 radial{centroid.x, 0, centroid.z};
  float outward = Vector3::Dot(n, radial) + n.y * centroid.y;
  return outward > 0;
}

}  // namespace

struct CylinderCase {
  const char* name;
  CylinderShape shape;
  size_t vertices;
  float sideHalfHeight;
  float capRadius;
};

TEST(CylinderMesh, CountsBoundsAndWinding) {
  const CylinderCase cases[] = {
      {"defaults", {}, 384, 0.9f, 0.9f},
      {"three sides, no bevel bands", {3, 1, 2, 0, 0.1f, {}}, 36, 0.9f, 0.9f},
      {"chamfer 0", {8, 0.5f, 1, 2, 0.0f, {}}, 12 * 8 * 3, 0.5f, 0.5f},
      {"limits apply independently", {16, 2, 1, 1, 0.6f, {}}, 384, 0.1f, 1.4f},  // ch = 0.4, cr = 0.6
      {"offset", {12, 0.3f, 0.8f, 1, 0.05f, {1, 2, 3}}, 12 * 12 * 2, 0.35f, 0.25f},
  };
  for (const auto& c : cases) {
    auto mesh = GenerateCylinderMesh(c.shape);
    const auto& v = mesh->Vertices();
    ASSERT_EQ(v.size(), c.vertices) << c.name;
    ASSERT_EQ(mesh->UV().size(), c.vertices) << c.name;
    ASSERT_EQ(mesh->Triangles().size(), c.vertices) << c.name;
    EXPECT_EQ(v.size() / 3, c.vertices / 3) << c.name;
    for (size_t k = 0; k < v.size(); ++k) ASSERT_EQ(mesh->Triangles()[k], static_cast<int32_t>(k)) << c.name;

    const auto& b = mesh->GetBounds();
    EXPECT_NEAR(b.center.y, c.shape.offset.y, 1e-5f) << c.name;
    EXPECT_NEAR(b.extents.y, c.shape.height / 2, 1e-5f) << c.name;  // a segment's length is 2 × this
    EXPECT_LE(b.Max().x - c.shape.offset.x, c.shape.radius + 1e-5f) << c.name;
    EXPECT_LE(b.extents.z, c.shape.radius + 1e-5f) << c.name;

    const int n = c.shape.segments;
    // Side band spans ±sh at the full radius; the caps lie at ±h/2 with radius rc.
    EXPECT_NEAR(v[0].y - c.shape.offset.y, -c.sideHalfHeight, 1e-5f) << c.name;
    EXPECT_NEAR(v[1].y - c.shape.offset.y, c.sideHalfHeight, 1e-5f) << c.name;
    size_t topCap = static_cast<size_t>(6 * n + 12 * n * c.shape.chamferSegments);
    Vector3 rim = v[topCap + 1] - c.shape.offset;
    EXPECT_NEAR(rim.y, c.shape.height / 2, 1e-5f) << c.name;
    EXPECT_NEAR(std::sqrt(rim.x * rim.x + rim.z * rim.z), c.capRadius, 1e-5f) << c.name;

    for (size_t k = 0; k < v.size(); k += 3)
      ASSERT_TRUE(FacesOutwards(v[k], v[k + 1], v[k + 2], c.shape)) << c.name << " triangle " << k / 3;
  }
}

TEST(CylinderMesh, TextureSeamAndNormals) {
  auto mesh = GenerateCylinderMesh({});
  const auto& uv = mesh->UV();
  const int n = 16;
  // The last side's far edge is at angle 2π, which wraps to u = 0, not 1.
  size_t lastSide = static_cast<size_t>(6 * (n - 1));
  EXPECT_EQ(uv[lastSide + 2].x, 0.0f);
  EXPECT_EQ(uv[lastSide + 5].x, 0.0f);
  EXPECT_FLOAT_EQ(uv[lastSide].x, 15.0f / 16.0f);
  // The side band runs v 0.2 .. 0.8.
  EXPECT_FLOAT_EQ(uv[0].y, 0.2f);
  EXPECT_FLOAT_EQ(uv[1].y, 0.8f);

  // Flat shading: each vertex carries its own face's unit normal, facing outwards.
  const auto& normals = mesh->Normals();
  ASSERT_EQ(normals.size(), mesh->Vertices().size());
  const auto& v = mesh->Vertices();
  for (size_t k = 0; k < v.size(); k += 3) {
    Vector3 face = Vector3::Cross(v[k + 1] - v[k], v[k + 2] - v[k]).Normalized();
    for (size_t j = 0; j < 3; ++j) {
      EXPECT_NEAR(normals[k + j].x, face.x, 1e-5f);
      EXPECT_NEAR(normals[k + j].y, face.y, 1e-5f);
      EXPECT_NEAR(normals[k + j].z, face.z, 1e-5f);
    }
  }
}
