#include "platform/app/FrameTimes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::FrameTimes;
constexpr size_t kBlock = FrameTimes::kBlockFrames;

uint64_t Bits(double d) {
  uint64_t u = 0;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

// Every shape a block can be stored in, each across several blocks and an unfinished one, reads
// back bit for bit (a replay hands each frame exactly the seconds it had), and the repeated shapes
// take what the store promises.
TEST(FrameTimes, EveryShapeReadsBackBitForBitInItsPromisedSpace) {
  struct Case {
    std::string name;
    std::function<double(size_t)> seconds;
    double maxBytesPerFrame;  // over the full blocks
  };
  const Case cases[] = {
      {"all zeros", [](size_t) { return 0.0; }, 0.01},
      {"zero and minus zero", [](size_t i) { return i % 2 ? -0.0 : 0.0; }, 1.01},
      {"a display's few values", [](size_t i) { return i % 7 == 0 ? 1.0 / 30 : 1.0 / 60 + 1e-9 * double(i % 5); }, 1.01},
      {"256 values", [](size_t i) { return double(i % 256) / 1000; }, 1.51},
      {"257 values", [](size_t i) { return double(i % 257) / 1000; }, 2.51},
      {"3000 values", [](size_t i) { return double(i % 3000) / 10000; }, 8.0},
      {"every frame its own", [](size_t i) { return 1.0 / double(i + 2); }, 8.01},
  };
  const size_t frames = 3 * kBlock + 123;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameTimes times;
    std::vector<double> want;
    for (size_t i = 0; i < frames; ++i) {
      times.push_back(c.seconds(i));
      want.push_back(c.seconds(i));
    }
    ASSERT_EQ(times.size(), frames);
    size_t wrong = 0;
    for (size_t i = 0; i < frames; ++i) wrong += Bits(times[i]) != Bits(want[i]);
    EXPECT_EQ(wrong, 0u);
    size_t i = 0;
    for (double s : times) wrong += Bits(s) != Bits(want[i++]);
    EXPECT_EQ(i, frames);
    EXPECT_EQ(wrong, 0u);

    // The full blocks alone: the unfinished one is plain doubles whatever the shape.
    FrameTimes full = times.Prefix(3 * kBlock);
    ASSERT_EQ(full.size(), 3 * kBlock);
    EXPECT_LE(static_cast<double>(full.StoredBytes()), c.maxBytesPerFrame * double(full.size()) + 1024);
    EXPECT_TRUE(times.Prefix(frames) == times);
    EXPECT_FALSE(full == times);
  }
}

TEST(FrameTimes, APrefixCutsInsideABlockAndGrowsOnAsItsOwn) {
  FrameTimes times;
  for (size_t i = 0; i < 2 * kBlock + 10; ++i) times.push_back(double(i % 3) / 100);
  for (size_t n : {size_t{0}, size_t{1}, kBlock - 1, kBlock, kBlock + 1, 2 * kBlock + 10, 5 * kBlock}) {
    SCOPED_TRACE(n);
    FrameTimes p = times.Prefix(n);
    ASSERT_EQ(p.size(), std::min(n, times.size()));
    for (size_t i = 0; i < p.size(); ++i) ASSERT_EQ(p[i], times[i]) << i;
    p.push_back(0.5);  // the prefix is a list of its own: the original is unchanged
    EXPECT_EQ(p[p.size() - 1], 0.5);
    EXPECT_EQ(times.size(), 2 * kBlock + 10);
  }
  times.clear();
  EXPECT_TRUE(times.empty());
  EXPECT_TRUE(times == FrameTimes{});
  EXPECT_TRUE((FrameTimes{0.25, 0.5} == FrameTimes{0.25, 0.5}));
  EXPECT_FALSE((FrameTimes{0.25, 0.5} == FrameTimes{0.25}));
}

}  // namespace
