/*
 * Pins the edge behaviour of the scalar and vector helpers: ties in rounding, out-of-range casts,
 * clamped interpolation and degenerate vectors.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/core/Mathf.h"
#include "platform/core/Vector3.h"

using namespace platform;

TEST(Mathf, RoundToIntTiesGoToEven) {
  struct Case {
    float in;
    int out;
  };
  // A tie goes to the even neighbour, so 59.5 and 60.5 both give 60 while 61.5 gives 62.
  const Case cases[] = {
      {59.5f, 60}, {60.5f, 60}, {61.5f, 62}, {0.5f, 0},   {1.5f, 2},   {-0.5f, 0},
      {-1.5f, -2}, {2.4999998f, 2}, {59.94006f, 60}, {90.0f, 90}, {-7.6f, -8},
      // The refresh ratio 60000/1001 taken to single precision on its way to a frame rate.
      {static_cast<float>(60000.0 / 1001.0), 60},
  };
  for (const Case& c : cases) EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
}

TEST(Mathf, RoundToIntSaturatesOutOfRange) {
  // An unreported refresh rate (0 denominator) gives infinity; the cast must not be undefined.
  EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::infinity()), INT_MAX);
  EXPECT_EQ(Mathf::RoundToInt(-std::numeric_limits<float>::infinity()), INT_MIN);
  EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
  // NaN is neither above nor below the int range, so saturation alone would not settle it; 0 is
  // the agreed answer.
  EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Mathf, ClampAndLerp) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 2.0f), 2.0f);
  EXPECT_EQ(Mathf::Clamp(-5, 0, 2), 0);
  EXPECT_EQ(Mathf::Lerp(2, 4, 0.5f), 3.0f);
  // The fraction is clamped to [0, 1]: 7 acts as 1 and gives the end value 4, not 16.
  EXPECT_EQ(Mathf::Lerp(2, 4, 7.0f), 4.0f);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(Vector3, NormalizedProjectLerp) {
  EXPECT_EQ(Vector3(0, 3, 4).Normalized(), Vector3(0, 0.6f, 0.8f));
  // A length of 1e-6 already counts as zero, so no unit vector is made from it.
  EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::Zero());
  EXPECT_EQ(Vector3::Project({2, 3, 4}, {0, 5, 0}), Vector3(0, 3, 0));
  // A zero axis has no direction and would mean dividing by its zero squared length.
  EXPECT_EQ(Vector3::Project({2, 3, 4}, Vector3::Zero()), Vector3::Zero());
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 2.0f), Vector3(2, 4, 6));
}
