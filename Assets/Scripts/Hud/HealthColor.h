#pragma once
#include "platform/core/Color.h"

// The HUD's colour for a share of hit points 0..1: green when healthy, through amber, to red near death.
inline platform::Color HealthColor(float ratio) {
  const platform::Color red{0.86f, 0.2f, 0.16f, 1}, amber{0.98f, 0.72f, 0.18f, 1}, green{0.36f, 0.82f, 0.32f, 1};
  return ratio < 0.5f ? platform::Color::Lerp(red, amber, ratio * 2) : platform::Color::Lerp(amber, green, ratio * 2 - 1);
}
