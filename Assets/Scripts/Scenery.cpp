/*
 * Has each mesh creator in this object's hierarchy build its mesh on creation.
 */
#include "Assets/Scripts/Scenery.h"

#include "Assets/Scripts/MeshCreator/MeshCreator.h"
#include "platform/scene/SceneObject.h"

void Scenery::OnCreate() {
  for (MeshCreator::MeshCreator* creator : object().GetComponentsInChildren<MeshCreator::MeshCreator>())
    creator->ManualStart();
}
