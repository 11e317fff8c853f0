#pragma once
#include <cstdint>

#include "platform/core/Vector2.h"
#include "platform/input/RayCastHit.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace platform {

// Pointer id of the desktop mouse; touch fingers use their own ids (0, 1, ...).
inline constexpr int32_t kMousePointerId = -1;

// The event system's record of one pointer, handed to ray casters and event handlers.
// Positions are in pixels with the origin at the bottom-left of the screen and y up.
struct PointerEventData {
  int32_t pointerId = 0;
  Vector2 position{};       // this frame
  Vector2 delta{};          // position − the position traced in the previous sample of this pointer
  Vector2 pressPosition{};  // at the last down
  bool pressed = false;     // between a down and its up
  bool eligibleForClick = false;

  RayCastHit pointerCurrentRaycast;  // best hit of this frame's pass (none off-screen)
  RayCastHit pointerPressRaycast;    // best hit at the last down
  Ref<SceneObject> rawPointerPress;  // the object hit at the last down, handler or not
  Ref<SceneObject> pointerPress;     // the object that received the down (a down handler)
  Ref<SceneObject> pointerClick;     // the click handler found at the down
};

}  // namespace platform
