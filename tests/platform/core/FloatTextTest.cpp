#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/FloatText.h"
#include "platform/core/Random.h"

using namespace platform;

namespace {

struct Case {
  float in;
  double out;
};

TEST(FloatText, ShortestDecimalOfKnownFloats) {
  const Case cases[] = {
      {2.625f, 2.625}, {1.1f, 1.1}, {0.1f, 0.1}, {-3.5f, -3.5}, {0.0f, 0.0}, {1e-10f, 1e-10},
      {3.4028235e38f, 3.4028235e38}, {1.0e-45f, 1e-45},  // the smallest subnormal
      {16777216.0f, 16777216.0}, {123456.79f, 123456.79},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortestDecimal(c.in), c.out) << c.in;
    EXPECT_EQ(detail::ShortestDecimalSearch(c.in), c.out) << c.in;
  }
  EXPECT_TRUE(std::isnan(detail::ShortestDecimalSearch(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(detail::ShortestDecimalSearch(std::numeric_limits<float>::infinity()), std::numeric_limits<double>::infinity());
}

// The search (the browser build's path) agrees with to_chars (the desktop's) on floats spread
// over every exponent, powers of two and their neighbours included, where the shortest form is
// hardest to find.
TEST(FloatText, SearchAgreesWithToChars) {
  Random::InitState(2024);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    const auto bits = Random::NextUInt();
    const float f = std::bit_cast<float>(bits);
    if (!std::isfinite(f)) continue;
    ASSERT_EQ(detail::ShortestDecimalSearch(f), ShortestDecimal(f)) << "bits " << bits;
    ++checked;
  }
  for (int e = -149; e <= 127; ++e) {
    const float p = std::ldexp(1.0f, e);
    for (float f : {p, std::nextafter(p, 0.0f), std::nextafter(p, std::numeric_limits<float>::infinity())}) {
      ASSERT_EQ(detail::ShortestDecimalSearch(f), ShortestDecimal(f)) << f;
      ++checked;
    }
  }
  EXPECT_GT(checked, 190000);
}

}  // namespace
