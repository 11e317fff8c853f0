#include "platform/physics/internal/CulledTriangleMesh.h"

#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>

#include <algorithm>

namespace platform::physics_internal {

namespace {

// Forwards the triangles that overlap its box.
class BoxFilter : public btTriangleCallback {
 public:
  BoxFilter(btTriangleCallback& next, const btVector3& lo, const btVector3& hi)
      : next_(next), centre_((lo + hi) * btScalar(0.5)), half_((hi - lo) * btScalar(0.5)) {}
  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    if (TriangleOverlapsBox(triangle[0], triangle[1], triangle[2], centre_, half_))
      next_.processTriangle(triangle, partId, triangleIndex);
  }

 private:
  btTriangleCallback& next_;
  btVector3 centre_, half_;
};

// The projections of the triangle (relative to the box's centre) on `axis` against the box's.
bool SeparatedOn(const btVector3& axis, const btVector3& v0, const btVector3& v1, const btVector3& v2,
                 const btVector3& half) {
  const btScalar p0 = axis.dot(v0), p1 = axis.dot(v1), p2 = axis.dot(v2);
  const btScalar r = half.x() * btFabs(axis.x()) + half.y() * btFabs(axis.y()) + half.z() * btFabs(axis.z());
  return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
}

}  // namespace

bool TriangleOverlapsBox(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& centre,
                         const btVector3& half) {
  const btVector3 v0 = a - centre, v1 = b - centre, v2 = c - centre;
  for (int i = 0; i < 3; ++i) {  // the box's faces
    if (std::min({v0[i], v1[i], v2[i]}) > half[i] || std::max({v0[i], v1[i], v2[i]}) < -half[i]) return false;
  }
  const btVector3 edges[3] = {v1 - v0, v2 - v1, v0 - v2};
  if (SeparatedOn(edges[0].cross(edges[1]), v0, v1, v2, half)) return false;  // the triangle's plane
  static const btVector3 boxAxes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
  for (const btVector3& e : edges)
    for (const btVector3& u : boxAxes)
      if (SeparatedOn(u.cross(e), v0, v1, v2, half)) return false;
  return true;
}

CulledTriangleMesh::CulledTriangleMesh(btStridingMeshInterface* mesh) : btBvhTriangleMeshShape(mesh, true) {
  // getContactBreakingThreshold is the size of a shape times the world's breaking factor; a pair's
  // threshold is the smaller of its two shapes', or the factor itself when not relative.
  reach_ = std::max(gContactBreakingThreshold, getContactBreakingThreshold(gContactBreakingThreshold));
}

void CulledTriangleMesh::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                             const btVector3& aabbMax) const {
  // A contact pair's callback carries its manifold, and so the pair's own breaking distance.
  const auto* pair = dynamic_cast<const btConvexTriangleCallback*>(callback);
  const btScalar reach = pair && pair->m_manifoldPtr ? pair->m_manifoldPtr->getContactBreakingThreshold() : reach_;
  const btVector3 pad(reach, reach, reach);
  BoxFilter filter(*callback, aabbMin - pad, aabbMax + pad);
  btBvhTriangleMeshShape::processAllTriangles(&filter, aabbMin, aabbMax);
}

}  // namespace platform::physics_internal
