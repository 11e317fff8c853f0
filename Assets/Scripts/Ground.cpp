#include "Ground.h"

#include "platform/scene/SceneObject.h"

void Ground::ManualStart() {
  _meshCreator = GetComponent<MeshCreator::MeshCreator>();
  if (_meshCreator) _meshCreator->ManualStart();
}
