#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/core/Random.h"

using namespace platform;

namespace {

std::vector<uint32_t> Draws(uint32_t seed, int n) {
  Random::InitState(seed);
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(Random::NextUInt());
  return out;
}

// For one seed, how many draws come before the first whose top 24 bits (what Value() uses) are
// all ones, and before the first where they are all zeros: found once, by brute force.
struct EndDraws {
  uint32_t seed;
  long toOne = -1, toZero = -1;
};

const EndDraws& FindEndDraws() {
  static const EndDraws ends = [] {
    EndDraws e{99};
    Random::InitState(e.seed);
    for (long i = 0; i < (1L << 28) && (e.toOne < 0 || e.toZero < 0); ++i) {
      uint32_t top = Random::NextUInt() >> 8;
      if (top == 0xFFFFFFu && e.toOne < 0) e.toOne = i;
      if (top == 0 && e.toZero < 0) e.toZero = i;
    }
    return e;
  }();
  return ends;
}

void SeedAndSkip(uint32_t seed, long draws) {
  Random::InitState(seed);
  for (long i = 0; i < draws; ++i) Random::NextUInt();
}

}  // namespace

TEST(Random, SameSeedSameSequence) {
  EXPECT_EQ(Draws(42, 64), Draws(42, 64));
  EXPECT_NE(Draws(42, 64), Draws(43, 64));
  EXPECT_NE(Draws(0, 64), Draws(1, 64));
  std::set<uint32_t> distinct;
  for (uint32_t v : Draws(0, 64)) distinct.insert(v);
  EXPECT_GT(distinct.size(), 60u);  // seed 0 is a usable seed, not a stuck state
}

TEST(Random, EveryKindOfDrawSharesOneStream) {
  std::vector<uint32_t> raw = Draws(7, 3);
  Random::InitState(7);
  (void)Random::Range(0, 10);
  EXPECT_EQ(Random::Value(), static_cast<float>(raw[1] >> 8) / 16777215.0f);
  EXPECT_EQ(Random::NextUInt(), raw[2]);
}

TEST(Random, IntRangeExcludesMax) {
  struct Case {
    int lo, hi;
  };
  const Case cases[] = {{0, 3}, {-2, 2}, {10, 11}, {INT_MIN, INT_MAX}, {-5, -3}};
  Random::InitState(1234);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Range(" << c.lo << ", " << c.hi << ")");
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      int v = Random::Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      seen.insert(v);
    }
    long span = static_cast<long>(c.hi) - c.lo;
    if (span <= 4) {
      EXPECT_EQ(static_cast<long>(seen.size()), span);  // every value, both ends included
    }
  }
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 4), 5);
}

TEST(Random, ValueReachesBothEnds) {
  const EndDraws& e = FindEndDraws();
  ASSERT_GE(e.toOne, 0);
  ASSERT_GE(e.toZero, 0);
  SeedAndSkip(e.seed, e.toOne);
  EXPECT_EQ(Random::Value(), 1.0f);
  SeedAndSkip(e.seed, e.toZero);
  EXPECT_EQ(Random::Value(), 0.0f);
}

TEST(Random, FloatRangeStaysInsideBothEnds) {
  // The first two are ranges where min + (max - min) × 1 rounds past max in single precision.
  struct Case {
    float lo, hi;
  };
  const Case cases[] = {{0.036f, 0.318f}, {0.036f, 0.352f}, {-1.0f, 1.0f}, {3.0f, 3.0f}};
  const EndDraws& e = FindEndDraws();
  ASSERT_GE(e.toOne, 0);
  ASSERT_GE(e.toZero, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Range(" << c.lo << ", " << c.hi << ")");
    SeedAndSkip(e.seed, e.toOne);
    EXPECT_EQ(Random::Range(c.lo, c.hi), c.hi);
    SeedAndSkip(e.seed, e.toZero);
    EXPECT_EQ(Random::Range(c.lo, c.hi), c.lo);
    Random::InitState(e.seed);
    for (int i = 0; i < 1000; ++i) {
      float v = Random::Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LE(v, c.hi);
    }
  }
}
