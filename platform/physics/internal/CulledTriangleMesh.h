#pragma once
// Private to platform/physics: the shape of a static mesh collider.
#include "platform/physics/internal/Bullet.h"

namespace platform::physics_internal {

// A static triangle mesh that hands the collision algorithms only the triangles that really come
// near the box they ask about. Bullet's tree answers with every triangle whose own bounding box
// overlaps, and runs a convex test on each: a fan-capped disc (the ground) puts every long cap
// triangle under a foot near its centre. A triangle farther from the box than the contact
// breaking distance yields no contact, so leaving it out changes nothing.
class CulledTriangleMesh final : public btBvhTriangleMeshShape {
 public:
  explicit CulledTriangleMesh(btStridingMeshInterface* mesh);

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override;

 private:
  // The most any pair's contact breaking distance can be with this mesh (Bullet's threshold
  // scales with the smaller shape's size, so this mesh's own size bounds it), m: for callers
  // whose pair is not known.
  btScalar reach_ = 0;
};

// Whether the triangle (a, b, c) and the box (centre, half extents) overlap: the separating axis
// test over the box's axes, the triangle's normal and the nine edge cross products.
bool TriangleOverlapsBox(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& centre,
                         const btVector3& half);

}  // namespace platform::physics_internal
