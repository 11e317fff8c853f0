#pragma once
// Scalar helpers in single precision, as the game's algorithms are written. The transcendental
// functions are the portable ones (PortableMath.h): the same bits on the desktop and in the browser.
// Simulation code calls these, never the C library's.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/PortableMath.h"

namespace platform {

struct Mathf {
  static constexpr float PI = 3.1415927f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest positive float (a denormal), for "is this (nearly) zero" guards.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  // Unclamped t would extrapolate; the game always wants the clamped form.
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float Exp(float x) { return portable::Exp(x); }
  static float Log(float x) { return portable::Log(x); }
  static float Log10(float x) { return portable::Log10(x); }
  static float Pow(float x, float y) { return portable::Pow(x, y); }
  static float Sqrt(float x) { return std::sqrt(x); }
  static float Abs(float x) { return std::fabs(x); }
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static float Sin(float x) { return portable::Sin(x); }
  static float Cos(float x) { return portable::Cos(x); }
  static float Tan(float x) { return portable::Tan(x); }
  static float Asin(float x) { return portable::Asin(x); }
  static float Acos(float x) { return portable::Acos(x); }
  static float Atan(float x) { return portable::Atan(x); }
  static float Atan2(float y, float x) { return portable::Atan2(y, x); }
  // Nearest integer, an exact half going to the even neighbour (59.5 → 60, 60.5 → 60).
  // Out of range saturates to INT_MIN / INT_MAX and NaN gives 0 (a bare cast would be undefined).
  static int RoundToInt(float x) {
    double r = std::nearbyint(static_cast<double>(x));
    if (std::isnan(r)) return 0;
    if (r >= 2147483647.0) return std::numeric_limits<int>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
  }
  static bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
  }
};

}  // namespace platform
