/*
 * Checks the conversions between RGB and HSV in both directions, and the clamping of Lerp, against
 * values worked out by hand. Hue is a fraction of a full turn, from 0 for red, and components
 * above 1 must survive the round trip.
 */
#include <gtest/gtest.h>

#include "platform/core/Color.h"

using namespace platform;

namespace {

void ExpectColorNear(const Color& a, const Color& b, float tol) {
  EXPECT_NEAR(a.r, b.r, tol);
  EXPECT_NEAR(a.g, b.g, tol);
  EXPECT_NEAR(a.b, b.b, tol);
  EXPECT_NEAR(a.a, b.a, tol);
}

}  // namespace

TEST(Color, HsvRoundTripTable) {
  struct Case {
    const char* name;
    Color rgb;
    float h, s, v;
  };
  // Rose has red as its maximum and blue above green, so its hue is (0 - 0.5) / 6 = -1/12, which
  // wraps to 11/12. Greys and black have no hue, and the table fixes theirs at 0.
  const Case cases[] = {
      {"red", {1, 0, 0}, 0, 1, 1},
      {"yellow", {1, 1, 0}, 1.0f / 6, 1, 1},
      {"green", {0, 1, 0}, 1.0f / 3, 1, 1},
      {"blue", {0, 0, 1}, 2.0f / 3, 1, 1},
      {"magenta", {1, 0, 1}, 5.0f / 6, 1, 1},
      {"rose (red is max, blue above green)", {1, 0, 0.5f}, 11.0f / 12, 1, 1},
      {"muted", {0.2f, 0.4f, 0.6f}, 7.0f / 12, 2.0f / 3, 0.6f},
      {"white", {1, 1, 1}, 0, 0, 1},
      {"grey", {0.5f, 0.5f, 0.5f}, 0, 0, 0.5f},
      {"black", {0, 0, 0}, 0, 0, 0},
      {"bright, above 1", {2, 1, 1}, 0, 0.5f, 2},
      {"bright green above 1", {1.5f, 3, 0}, 0.25f, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No expected value is negative, so an output that RGBToHSV left unwritten would fail the
    // checks.
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-6f);
    EXPECT_NEAR(s, c.s, 1e-6f);
    EXPECT_NEAR(v, c.v, 1e-6f);
    ExpectColorNear(Color::HSVToRGB(h, s, v), {c.rgb.r, c.rgb.g, c.rgb.b, 1}, 1e-5f);
  }
}

TEST(Color, HsvToRgbWrapsHueAndKeepsValuesAboveOne) {
  ExpectColorNear(Color::HSVToRGB(1.0f, 1, 1), {1, 0, 0}, 1e-6f);
  // A negative hue wraps by whole turns: -1/3 becomes 2/3, which is blue.
  ExpectColorNear(Color::HSVToRGB(-1.0f / 3, 1, 1), {0, 0, 1}, 1e-5f);
  ExpectColorNear(Color::HSVToRGB(1.0f / 3, 1, 1.5f), {0, 1.5f, 0}, 1e-6f);
  ExpectColorNear(Color::HSVToRGB(0.5f, 0, 1.25f), {1.25f, 1.25f, 1.25f}, 1e-6f);
}

TEST(Color, DimmingWhiteKeepsItGrey) {
  // The damage tint: saturation and value scaled down; white has no hue to keep.
  float h, s, v;
  Color::RGBToHSV(Color::White(), h, s, v);
  for (float ratio : {1.0f, 0.5f, 0.0f}) {
    // At ratio 0.5 the value is 0.8 * 0.5 + 0.2 = 0.6; at ratio 0 it is still 0.2, so the tint
    // never reaches black.
    Color c = Color::HSVToRGB(h, s * ratio, v * (0.8f * ratio + 0.2f));
    float expected = 0.8f * ratio + 0.2f;
    ExpectColorNear(c, {expected, expected, expected, 1}, 1e-6f);
  }
}

TEST(Color, LerpClampsT) {
  ExpectColorNear(Color::Lerp(Color::Black(), Color::White(), 0.25f), {0.25f, 0.25f, 0.25f, 1}, 1e-6f);
  // With a tolerance of 0, a t outside 0 to 1 must give the end colour exactly.
  ExpectColorNear(Color::Lerp(Color::Black(), Color::White(), 3.0f), Color::White(), 0);
  ExpectColorNear(Color::Lerp(Color::Clear(), Color::White(), -1.0f), Color::Clear(), 0);
}
