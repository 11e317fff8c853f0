#pragma once
#include <memory>

#include "platform/geometry/Mesh.h"
#include "platform/scene/Component.h"

namespace platform {

// Holds the mesh its object draws (with a MeshRenderer) or collides with. Meshes are built by
// code, so the filter has no editor-set fields.
class MeshFilter : public Component {
 public:
  static constexpr const char* kTypeName = "MeshFilter";

  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace platform
