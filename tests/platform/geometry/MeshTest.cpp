// Recalculated normals: the same at every scale, area-weighted, and blind to degenerate faces.
#include <gtest/gtest.h>

#include "platform/geometry/Mesh.h"

using platform::Mesh;
using platform::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(MeshNormals, DoNotDependOnTheMeshScale) {
  // A flat face and a larger tilted one sharing an edge: the shared corners lean towards the tilted
  // one by area; the others carry their own face's normal. A face squashed flat (its corners in a
  // line) shares corner 0 and must change nothing.
  for (float scale : {1e-4f, 3e-3f, 1.0f, 250.0f}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const std::vector<Vector3> unit{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 3, 1}, {2, 0, 0}, {3, 0, 0}};
    std::vector<Vector3> v;
    for (Vector3 p : unit) v.push_back(p * scale);
    Mesh mesh;
    mesh.SetVertices(v);
    mesh.SetTriangles({0, 2, 1, 1, 2, 3, 0, 4, 5});
    mesh.RecalculateNormals();
    const std::vector<Vector3>& n = mesh.Normals();
    ASSERT_EQ(n.size(), v.size());
    const Vector3 flat = Vector3::Cross(unit[2] - unit[0], unit[1] - unit[0]);
    const Vector3 tilted = Vector3::Cross(unit[2] - unit[1], unit[3] - unit[1]);
    ExpectNear(n[0], flat.Normalized(), "corner 0: its flat face only");
    ExpectNear(n[3], tilted.Normalized(), "corner 3: the tilted face only");
    ExpectNear(n[1], (flat + tilted).Normalized(), "corner 1: both, by area");
    ExpectNear(n[2], (flat + tilted).Normalized(), "corner 2: both, by area");
    EXPECT_EQ(n[4], Vector3{}) << "a corner of a degenerate face only";
    EXPECT_EQ(n[5], Vector3{});
  }
}

TEST(MeshNormals, RepeatedCornersAndOutOfRangeIndicesAddNothing) {
  Mesh mesh;
  mesh.SetVertices({{0, 0, 0}, {0, 0, 1e-3f}, {1e-3f, 0, 0}});
  mesh.SetTriangles({0, 1, 2, 0, 0, 1, 1, 2, 7});
  mesh.RecalculateNormals();
  for (const Vector3& n : mesh.Normals()) ExpectNear(n, {0, 1, 0}, "a 1 mm face is lit like any other");
}

}  // namespace
