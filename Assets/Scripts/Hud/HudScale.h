#pragma once
#include <algorithm>

#include "platform/core/Screen.h"

// The HUD is laid out in pixels of a 540 × 960 portrait screen; on another screen every size and
// offset is multiplied by this (the smaller of the two ratios, so nothing leaves the screen).
// The HUD draws below the overlays (level complete, pause card): ui::Image::sortingOrder.
constexpr int HudSortingOrder = -10;

inline float HudScale() {
  const float w = static_cast<float>(std::max(1, platform::Screen::width()));
  const float h = static_cast<float>(std::max(1, platform::Screen::height()));
  return std::min(w / 540.0f, h / 960.0f);
}
