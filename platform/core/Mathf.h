#pragma once
// Scalar helpers in single precision, as the game's algorithms are written.
#include <algorithm>
#include <cmath>
#include <limits>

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
  static float Exp(float x) { return std::exp(x); }
  static float Sqrt(float x) { return std::sqrt(x); }
  static float Abs(float x) { return std::fabs(x); }
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static float Sin(float x) { return std::sin(x); }
  static float Cos(float x) { return std::cos(x); }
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
