/*
 * Turns a collider description and a world scale into a Bullet shape, with the volume and offset
 * that mass and pose calculations need. Boxes, spheres and capsules are centred on their own
 * origin and carry the collider's centre in the offset. A mesh becomes either a convex hull
 * recentred on its centroid, or a triangle mesh with the centre already in its vertices and a zero
 * offset. An empty shape pointer means nothing could be built.
 */
#include "platform/physics/internal/ShapeFactory.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <cmath>

#include "platform/geometry/Mesh.h"
#include "platform/physics/internal/CulledTriangleMesh.h"

namespace platform::physics_internal {
namespace {

constexpr float kPi = 3.14159265358979f;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Volume and centroid of a closed triangle hull, by tetrahedra from an inner point.
void HullVolume(const btVector3* points, int count, const unsigned* indices, int indexCount, float& volume,
                btVector3& centroid) {
  // The mean of the points lies inside a convex hull, so the tetrahedra from it to the faces do
  // not overlap. Their unsigned volumes can be summed whatever the winding of the triangles.
  btVector3 inner(0, 0, 0);
  for (int i = 0; i < count; ++i) inner += points[i];
  inner /= btScalar(count);
  double v = 0;
  btVector3 weighted(0, 0, 0);
  for (int t = 0; t + 2 < indexCount; t += 3) {
    const btVector3& a = points[indices[t]];
    const btVector3& b = points[indices[t + 1]];
    const btVector3& c = points[indices[t + 2]];
    btScalar tet = btFabs((a - inner).dot((b - inner).cross(c - inner))) / 6;
    v += tet;
    // A tetrahedron's centroid is the mean of its four corners, hence a quarter of its volume on
    // their sum.
    weighted += (inner + a + b + c) * (tet / 4);
  }
  volume = static_cast<float>(v);
  centroid = v > 1e-12 ? weighted / btScalar(v) : inner;
}

OwnedShape BuildHull(const Mesh& mesh, Vector3 center, Vector3 scale, float margin) {
  OwnedShape out;
  const auto& vertices = mesh.Vertices();
  // Fewer than four points cannot enclose a volume.
  if (vertices.size() < 4) return out;
  btConvexHullShape full;
  // The centre is added before scaling, so it scales with the mesh. Passing false puts off the
  // bounds update until all points are in.
  for (Vector3 v : vertices) full.addPoint(ToBt(Vector3::Scale(scale, v + center)), false);
  full.recalcLocalAabb();
  full.setMargin(0);  // the reduced hull's points must be the mesh's own, not pushed out
  btShapeHull reduced(&full);
  reduced.buildHull(0);
  const btVector3* points = reduced.getVertexPointer();
  int count = reduced.numVertices();
  if (count < 4) return out;
  btVector3 centroid;
  HullVolume(points, count, reduced.getIndexPointer(), reduced.numIndices(), out.volume, centroid);
  auto hull = std::make_unique<btConvexHullShape>();
  // The hull's origin moves to its centroid, so the offset must carry the centroid for the shape
  // to stay in place.
  for (int i = 0; i < count; ++i) hull->addPoint(points[i] - centroid, false);
  hull->recalcLocalAabb();
  hull->setMargin(margin);
  if (out.volume <= 1e-12f) {  // flat: weigh it by its bounding box
    btVector3 lo, hi;
    hull->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 e = hi - lo;
    out.volume = static_cast<float>(e.x() * e.y() * e.z());
  }
  out.offset = centroid;
  out.shape = std::move(hull);
  return out;
}

OwnedShape BuildTriangleMesh(const Mesh& mesh, Vector3 center, Vector3 scale) {
  OwnedShape out;
  const auto& vertices = mesh.Vertices();
  const auto& triangles = mesh.Triangles();
  if (triangles.size() < 3) return out;
  auto tm = std::make_unique<btTriangleMesh>();
  const auto n = static_cast<int32_t>(vertices.size());
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    int32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
    // A triangle with an index outside the vertex array is skipped; the others still count.
    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
    auto p = [&](int32_t i) { return ToBt(Vector3::Scale(scale, vertices[static_cast<size_t>(i)] + center)); };
    tm->addTriangle(p(i0), p(i1), p(i2));
  }
  if (tm->getNumTriangles() == 0) return out;
  out.shape = std::make_unique<CulledTriangleMesh>(tm.get());
  out.triangles = std::move(tm);
  return out;
}

}  // namespace

OwnedShape BuildShape(const ColliderShape& d, Vector3 scaleIn, bool dynamic) {
  Vector3 scale = Abs(scaleIn);
  OwnedShape out;
  switch (d.kind) {
    case ColliderShape::Kind::Box: {
      Vector3 half = Abs(Vector3::Scale(d.size, scale)) * 0.5f;
      out.shape = std::make_unique<btBoxShape>(ToBt(half));
      out.volume = 8 * half.x * half.y * half.z;
      out.offset = ToBt(Vector3::Scale(scale, d.center));
      break;
    }
    case ColliderShape::Kind::Sphere: {
      // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3) gives
      // 1.5.
      float r = std::fabs(d.radius) * std::max({scale.x, scale.y, scale.z});
      out.shape = std::make_unique<btSphereShape>(r);
      out.volume = 4.0f / 3.0f * kPi * r * r * r;
      out.offset = ToBt(Vector3::Scale(scale, d.center));
      break;
    }
    case ColliderShape::Kind::Capsule: {
      float r = std::fabs(d.radius) * std::max(scale.x, scale.z);
      // The height includes both caps, while Bullet wants only the cylinder between them. At scale
      // 1, height 2 and radius 0.5 leave 1; height 0.8 would leave -0.2 and is clamped to 0, which
      // makes a sphere.
      float cylinder = std::max(0.0f, std::fabs(d.height) * scale.y - 2 * r);
      out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      out.volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
      out.offset = ToBt(Vector3::Scale(scale, d.center));
      break;
    }
    case ColliderShape::Kind::Mesh:
      if (d.mesh) out = dynamic ? BuildHull(*d.mesh, d.center, scale, d.margin) : BuildTriangleMesh(*d.mesh, d.center, scale);
      break;
    case ColliderShape::Kind::None:
      break;
  }
  return out;
}

}  // namespace platform::physics_internal
