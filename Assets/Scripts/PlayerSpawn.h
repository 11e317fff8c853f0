#pragma once
#include "platform/scene/Component.h"

// An empty marker in level templates; nothing looks it up.
class PlayerSpawn : public platform::Component {
 public:
  static constexpr const char* kTypeName = "PlayerSpawn";
};
