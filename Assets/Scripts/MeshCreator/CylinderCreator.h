#pragma once
#include <memory>

#include "Assets/Scripts/MeshCreator/CylinderMesh.h"
#include "Assets/Scripts/MeshCreator/MeshCreator.h"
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

  // Bounds that loading enforces.
  static constexpr int MaxSegments = 1024;
  static constexpr int MaxChamferSegments = 64;
  static constexpr float MaxSize = 10000;  // m

  int segments = 16;         // sides, 3 .. MaxSegments
  float radius = 1;          // m, 0 .. MaxSize
  float height = 2;          // m, 0 .. MaxSize
  int chamferSegments = 1;   // 0 .. MaxChamferSegments
  float chamferSize = 0.1f;  // m, 0 .. MaxSize
  std::shared_ptr<platform::Material> material;

 protected:
  std::shared_ptr<platform::Mesh> Create() override;

 private:
  std::shared_ptr<platform::Mesh> GenerateCylinderMesh() const;
};

}  // namespace MeshCreator
