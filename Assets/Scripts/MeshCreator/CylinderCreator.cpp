/*
 * Builds a cylinder mesh from the loaded dimensions and hands it to the renderer's filter and the
 * collider when ManualStart runs.
 */
#include "Assets/Scripts/MeshCreator/CylinderCreator.h"

#include "platform/assets/FieldVisitor.h"
#include "platform/core/Log.h"

namespace MeshCreator {

void CylinderCreator::VisitFields(platform::FieldVisitor& v) {
  MeshCreator::VisitFields(v);
  // The upper bounds keep a mistyped count from asking for gigabytes of triangles.
  v("segments", segments, 3, MaxSegments);
  v("radius", radius, 0.0f, MaxSize);
  v("height", height, 0.0f, MaxSize);
  v("chamferSegments", chamferSegments, 0, MaxChamferSegments);
  v("chamferSize", chamferSize, 0.0f, MaxSize);
  v("material", material);
}

void CylinderCreator::ManualStart() {
  MeshCreator::ManualStart();
  if (material) {
    meshRenderer->SetMaterial(material);
  } else {
    platform::Log::Warning("マテリアルが設定されていません。");
  }
  // Runs with or without a material, so the collider gets its shape even when the warning was
  // logged.
  Create();
}

std::shared_ptr<platform::Mesh> CylinderCreator::Create() {
  auto mesh = GenerateCylinderMesh();
  // Filter and collider share one mesh, so what is drawn and what collides match; either may be
  // absent.
  if (meshFilter) meshFilter->SetMesh(mesh);
  if (meshCollider) meshCollider->SetMesh(mesh);
  return mesh;
}

std::shared_ptr<platform::Mesh> CylinderCreator::GenerateCylinderMesh() const {
  // The leading :: is needed: inside this class, plain MeshCreator names the base class, not the
  // namespace holding the free function.
  return ::MeshCreator::GenerateCylinderMesh(
      CylinderShape{segments, radius, height, chamferSegments, chamferSize, offset});
}

}  // namespace MeshCreator
