#pragma once
#include <memory>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/physics/MeshCollider.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

namespace MeshCreator {

// Base of the procedural meshes. Does nothing by itself; its owner calls ManualStart once, which
// gives the object a mesh filter and a mesh renderer (and, in a subclass, the mesh).
class MeshCreator : public platform::Component {
 public:
  static constexpr const char* kTypeName = "MeshCreator";

  void VisitFields(platform::FieldVisitor& v) override;

  // Adds the mesh filter, then the mesh renderer. The object must not carry either already.
  virtual void ManualStart();

 protected:
  // Builds the mesh; the base builds none.
  virtual std::shared_ptr<platform::Mesh> Create();

  platform::Vector3 offset{};                        // m, added to every vertex (local space)
  platform::Ref<platform::MeshCollider> meshCollider;  // optional: receives the generated mesh
  platform::Color debugColor{1, 1, 1, 1};            // authoring only
  platform::Ref<platform::MeshFilter> meshFilter;
  platform::Ref<platform::MeshRenderer> meshRenderer;
};

}  // namespace MeshCreator
