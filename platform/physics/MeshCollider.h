#pragma once
#include <cstdint>
#include <memory>

#include "platform/physics/Collider.h"
#include "platform/geometry/Mesh.h"

namespace platform {

// A collider from mesh data, usually given at run time by a procedural mesh builder. On a rigid
// body it is the mesh's convex hull (reduced to at most ~42 points); on a static object, the
// triangle mesh itself. Vertices are in the object's local space (offset by `center`).
class MeshCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "MeshCollider";
  // m: collision margin of the hull. Bullet's default 0.04 would make a 1 cm blade 9 cm thick,
  // so keep it small; usually 0.002.
  float hullMargin = 0.002f;

  void VisitFields(FieldVisitor& v) override;

  // Gives (or replaces) the mesh; the owning body is rebuilt at the next Simulate. nullptr clears.
  void SetMesh(std::shared_ptr<Mesh> mesh);
  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }

  ColliderShape Shape() const override;
  // Also follows edits of the mesh itself.
  uint32_t Revision() const override;

 private:
  std::shared_ptr<Mesh> mesh_;
  uint32_t meshSerial_ = 0;
};

}  // namespace platform
