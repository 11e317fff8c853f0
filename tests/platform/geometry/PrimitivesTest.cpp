#include "platform/geometry/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace platform {
namespace {

// The volume a closed mesh encloses, by the divergence theorem, signed by the winding: a missing
// face, or one wound against the others, changes its size.
double SignedVolume(const Mesh& mesh) {
  const auto& v = mesh.Vertices();
  const auto& t = mesh.Triangles();
  double sum = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vector3 a = v[static_cast<size_t>(t[i])], b = v[static_cast<size_t>(t[i + 1])],
                  c = v[static_cast<size_t>(t[i + 2])];
    sum += static_cast<double>(Vector3::Dot(a, Vector3::Cross(b, c)));
  }
  return sum / 6;
}

TEST(Primitives, CubeAndCylinderAreClosedWoundOutwardAndOfTheirSize) {
  const auto cube = MakeCube(0.5f);
  EXPECT_NEAR(std::fabs(SignedVolume(*cube)), 1.0, 1e-5);
  EXPECT_EQ(cube->GetBounds().extents, Vector3(0.5f, 0.5f, 0.5f));
  ASSERT_EQ(cube->Normals().size(), cube->Vertices().size());
  // Flat faces: the four vertices of a face share one axis-aligned unit normal.
  for (size_t i = 0; i < cube->Normals().size(); ++i) {
    EXPECT_EQ(cube->Normals()[i], cube->Normals()[i / 4 * 4]);
    EXPECT_NEAR(std::fabs(cube->Normals()[i].x) + std::fabs(cube->Normals()[i].y) + std::fabs(cube->Normals()[i].z), 1, 1e-6);
  }

  for (const int sides : {3, 8, 32}) {
    SCOPED_TRACE(sides);
    const auto cylinder = MakeCylinder(sides, 0.25f, 1.2f);
    EXPECT_EQ(cylinder->Triangles().size(), static_cast<size_t>(sides) * 12);  // side quad and two cap slices
    // A regular n-gon's area times the height.
    const double area = 0.5 * sides * 0.25 * 0.25 * std::sin(2 * std::numbers::pi / sides);
    EXPECT_NEAR(std::fabs(SignedVolume(*cylinder)), area * 1.2, 1e-5);
    EXPECT_NEAR(cylinder->GetBounds().extents.y, 0.6f, 1e-6f);
    EXPECT_NEAR(cylinder->GetBounds().Max().x, 0.25f, 1e-6f);
  }
}

}  // namespace
}  // namespace platform
