#pragma once
#include "Assets/Scripts/MeshCreator/MeshCreator.h"
#include "platform/scene/Component.h"

// The level's floor: starts the mesh creator on its own object, which builds (and, with a mesh
// collider, makes solid) the ground.
class Ground : public platform::Component {
 public:
  static constexpr const char* kTypeName = "Ground";

  void ManualStart();

 private:
  platform::Ref<MeshCreator::MeshCreator> _meshCreator;
};
