#pragma once
#include <cstdint>

#include "platform/core/Vector2.h"

namespace platform {

// One pointer as the driver saw it during one frame. A pointer the driver reports appears in
// the frame's samples; one it no longer reports is gone (a held one is then released).
// When a frame holds both, the press came before the release (a quick tap); a release followed
// by a new press in the same frame is two samples of the same id.
struct PointerSample {
  int32_t pointerId = 0;
  Vector2 position{};  // pixels, origin bottom-left, y up; may lie off the screen
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
};

}  // namespace platform
