/*
 * Registers the shared fields and adds the two render components; ManualStart here never calls
 * Create, so a subclass must build and assign its mesh itself.
 */
#include "Assets/Scripts/MeshCreator/MeshCreator.h"

#include "platform/assets/FieldVisitor.h"
#include "platform/scene/SceneObject.h"

namespace MeshCreator {

void MeshCreator::VisitFields(platform::FieldVisitor& v) {
  v("offset", offset);
  v("meshCollider", meshCollider);
  v("debugColor", debugColor);
}

void MeshCreator::ManualStart() {
  meshFilter = &object().AddComponent<platform::MeshFilter>();
  meshRenderer = &object().AddComponent<platform::MeshRenderer>();
}

std::shared_ptr<platform::Mesh> MeshCreator::Create() { return nullptr; }

}  // namespace MeshCreator
