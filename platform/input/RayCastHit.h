#pragma once
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace platform {

class RayCaster;

// One answer of a ray caster for one pointer. The event system ranks the hits of a pass and
// sends the pointer's events to the best one's object (see PointerEventSystem::Compare).
struct RayCastHit {
  Ref<SceneObject> object;      // what was hit; none: no hit
  RayCaster* rayCaster = nullptr;  // who answered; valid during the frame of the pass
  float distance = 0;           // from the caster's camera, world units; nearer ranks first
  float index = 0;              // hits already in the list before this one
  int depth = 0;                // draw depth among UI images; deeper (drawn later) ranks first
  int sortingGroupId = 0;
  int sortingGroupOrder = 0;
  int sortingLayer = 0;         // higher ranks first
  int sortingOrder = 0;         // higher ranks first
  Vector3 worldPosition{};
  Vector3 worldNormal{};
  Vector2 screenPosition{};     // pixels, origin bottom-left, y up
  int displayIndex = 0;

  bool IsValid() const { return static_cast<bool>(object); }
};

}  // namespace platform
