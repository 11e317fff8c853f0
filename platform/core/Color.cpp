/*
 * Blends colours and converts between RGB and HSV. Both conversions divide the hue circle into six
 * sectors, starting at red.
 */
#include "platform/core/Color.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace platform {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
  float mx = std::max(c.r, std::max(c.g, c.b));
  float mn = std::min(c.r, std::min(c.g, c.b));
  float delta = mx - mn;
  v = mx;
  s = mx > 0.0f ? delta / mx : 0.0f;
  if (delta <= 0.0f) {
    // Greys have no hue; returning here also avoids dividing by zero below.
    h = 0.0f;
    return;
  }
  float hh;
  if (mx == c.r) {
    hh = (c.g - c.b) / delta;
    // Reds leaning to blue fall below zero and wrap: (1, 0, 0.5) gives -0.5, then 5.5, so h is
    // about 0.917.
    if (hh < 0.0f) hh += 6.0f;
  } else if (mx == c.g) {
    hh = (c.b - c.r) / delta + 2.0f;
  } else {
    hh = (c.r - c.g) / delta + 4.0f;
  }
  h = hh / 6.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
  if (s <= 0.0f) return {v, v, v, 1.0f};
  float hh = (h - std::floor(h)) * 6.0f;
  int sector = static_cast<int>(std::floor(hh));
  float f = hh - static_cast<float>(sector);
  float p = v * (1.0f - s);
  float q = v * (1.0f - s * f);
  float t = v * (1.0f - s * (1.0f - f));
  // A tiny negative hue can round up to exactly 6 sectors; the remainder brings it back to red.
  switch (sector % 6) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
  }
}

}  // namespace platform
