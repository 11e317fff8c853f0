#pragma once

namespace platform {

// RGBA as four floats, normally 0..1 (values above 1 are kept, not clamped).
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }

  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  static Color Lerp(const Color& a, const Color& b, float t);

  // Hue as a fraction of a full turn; h, s and v each 0..1 for an in-range colour.
  static void RGBToHSV(const Color& c, float& h, float& s, float& v);
  // The inverse; alpha 1; no clamping, so v above 1 gives components above 1.
  static Color HSVToRGB(float h, float s, float v);
};

}  // namespace platform
