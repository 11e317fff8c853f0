#include "MeshCreator/CylinderCreator.h"

#include "platform/assets/FieldVisitor.h"
#include "platform/core/Log.h"

namespace MeshCreator {

void CylinderCreator::VisitFields(platform::FieldVisitor& v) {
  MeshCreator::VisitFields(v);
  v("segments", segments);
  v("radius", radius);
  v("height", height);
  v("chamferSegments", chamferSegments);
  v("chamferSize", chamferSize);
  v("material", material);
}

void CylinderCreator::ManualStart() {
  MeshCreator::ManualStart();
  if (material) {
    meshRenderer->SetMaterial(material);
  } else {
    platform::Log::Warning("マテリアルが設定されていません。");
  }
  Create();
}

std::shared_ptr<platform::Mesh> CylinderCreator::Create() {
  auto mesh = GenerateCylinderMesh();
  if (meshFilter) meshFilter->SetMesh(mesh);
  if (meshCollider) meshCollider->SetMesh(mesh);
  return mesh;
}

std::shared_ptr<platform::Mesh> CylinderCreator::GenerateCylinderMesh() const {
  return ::MeshCreator::GenerateCylinderMesh(
      CylinderShape{segments, radius, height, chamferSegments, chamferSize, offset});
}

}  // namespace MeshCreator
