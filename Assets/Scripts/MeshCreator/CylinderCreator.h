#pragma once
#include <memory>

#include "MeshCreator/CylinderMesh.h"
#include "MeshCreator/MeshCreator.h"
#include "platform/render/Material.h"

namespace MeshCreator {

// A closed cylinder along local y with both rims chamfered: the shape of every body segment,
// katana piece and the ground. Built once, when its owner starts it.
class CylinderCreator : public MeshCreator {
 public:
  static constexpr const char* kTypeName = "CylinderCreator";

  void VisitFields(platform::FieldVisitor& v) override;

  // Base start, then the material (or a warning when none is set), then Create().
  void ManualStart() override;

  int segments = 16;         // sides, at least 3
  float radius = 1;          // m, at least 0
  float height = 2;          // m, at least 0
  int chamferSegments = 1;   // at least 0
  float chamferSize = 0.1f;  // m, at least 0
  std::shared_ptr<platform::Material> material;

 protected:
  std::shared_ptr<platform::Mesh> Create() override;

 private:
  std::shared_ptr<platform::Mesh> GenerateCylinderMesh() const;
};

}  // namespace MeshCreator
