#pragma once
#include <random>

namespace boot {

// A float uniform in [0, 1) from one 32-bit draw: the draw over 2^32 in single precision, and the
// largest float below 1 where that rounds up to 1. This is how the desktop's standard library makes
// `uniform_real_distribution<float>(0, 1)` from `mt19937`; written out because the browser build's
// library may return 1 there, and a bot's strokes must be the same on every target.
inline float UnitDraw(std::mt19937& random) {
  const float r = static_cast<float>(random()) / 4294967296.0f;
  return r < 1.0f ? r : 0x1.fffffep-1f;
}

// A float uniform in [lo, hi), from one draw.
inline float DrawBetween(std::mt19937& random, float lo, float hi) { return lo + (hi - lo) * UnitDraw(random); }

}  // namespace boot
