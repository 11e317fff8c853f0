#include "platform/physics/MeshCollider.h"

#include "platform/assets/FieldVisitor.h"

namespace platform {

void MeshCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v("hullMargin", hullMargin);
}

void MeshCollider::SetMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  ++meshSerial_;
  MarkDirty();
}

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.center = center;
  s.mesh = mesh_.get();
  s.margin = hullMargin;
  return s;
}

uint32_t MeshCollider::Revision() const {
  // Mixes in the mesh's own version so edits of a mesh already given are seen too.
  return Collider::Revision() * 2654435761u + (mesh_ ? mesh_->Version() + 1 : 0) + meshSerial_ * 40503u;
}

}  // namespace platform
