#include "Scenery.h"

#include "MeshCreator/MeshCreator.h"
#include "platform/scene/SceneObject.h"

void Scenery::OnCreate() {
  for (MeshCreator::MeshCreator* creator : object().GetComponentsInChildren<MeshCreator::MeshCreator>())
    creator->ManualStart();
}
