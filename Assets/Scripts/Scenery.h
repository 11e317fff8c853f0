#pragma once
#include "platform/scene/Component.h"

// A level's static scenery (bamboo, rocks): builds every procedural mesh on its object and its
// descendants as soon as it is created, so the meshes and their renderers exist by the time the
// level starts its distance fades. The meshes never change afterwards.
class Scenery : public platform::Component {
 public:
  static constexpr const char* kTypeName = "Scenery";

 protected:
  void OnCreate() override;
};
