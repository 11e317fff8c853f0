/*
 * Starts the floor's mesh creator, then lets its renderer receive shadows; without a mesh creator
 * it does neither.
 */
#include "Assets/Scripts/Ground.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

void Ground::ManualStart() {
  _meshCreator = GetComponent<MeshCreator::MeshCreator>();
  if (!_meshCreator) return;
  _meshCreator->ManualStart();
  // The floor takes the fighters' shadows.
  if (auto* renderer = GetComponent<platform::MeshRenderer>()) renderer->receiveShadows = true;
}
