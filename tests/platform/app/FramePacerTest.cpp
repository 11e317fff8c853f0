#include "platform/app/FramePacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::FramePacer;

constexpr double kPeriod = 1.0 / 60.0;

// Offer times of a display at `hz` whose callbacks start up to `jitter` seconds either side of
// the display's own beat (a fixed pseudo-random sequence), over `seconds`.
std::vector<double> Offers(double hz, double jitter, double seconds) {
  std::vector<double> out;
  uint32_t state = 12345;
  for (int i = 0; i < static_cast<int>(seconds * hz); ++i) {
    state = state * 1664525u + 1013904223u;
    const double unit = static_cast<double>(state >> 8) / static_cast<double>(1u << 24);  // 0..1
    out.push_back(i / hz + (unit * 2 - 1) * jitter);
  }
  return out;
}

struct Ran {
  int frames = 0;
  double longestGap = 0, shortestGap = 1e9;
};

Ran Pace(FramePacer& pacer, const std::vector<double>& offers) {
  Ran r;
  double last = -1;
  for (double t : offers) {
    if (!pacer.Offer(t, kPeriod)) continue;
    if (last >= 0) {
      r.longestGap = std::max(r.longestGap, t - last);
      r.shortestGap = std::min(r.shortestGap, t - last);
    }
    last = t;
    ++r.frames;
  }
  return r;
}

TEST(FramePacer, RunsEveryFrameOfADisplayNearTheTargetAndThinsAFasterOneToIt) {
  struct Case {
    double hz, jitter;
    double lowFps, highFps;  // game frames per second over the run
    bool everyOffer;
  };
  const Case cases[] = {
      {60, 0.000, 60, 60, true},     // a steady display
      {60, 0.003, 60, 60, true},     // callbacks ±3 ms off the beat: none may be dropped
      {59.94, 0.002, 59.9, 60, true},
      {61, 0.002, 61, 61, true},     // a display a little fast still runs every frame
      {50, 0.002, 50, 50, true},     // a slower display: every frame, at its own rate
      {30, 0.004, 30, 30, true},
      {120, 0.001, 59, 61, false},   // every other frame
      {144, 0.001, 57, 61, false},
      {90, 0.001, 58, 61, false},    // two of three
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hz << " Hz, jitter " << c.jitter * 1000 << " ms");
    FramePacer pacer;
    const std::vector<double> offers = Offers(c.hz, c.jitter, 10);
    const Ran r = Pace(pacer, offers);
    const double fps = r.frames / 10.0;
    EXPECT_GE(fps, c.lowFps - 0.15);
    EXPECT_LE(fps, c.highFps + 0.15);
    if (c.everyOffer) {
      EXPECT_EQ(r.frames, static_cast<int>(offers.size()));
    }
    // A thinned display never runs two game frames closer than kMinGap periods.
    if (!c.everyOffer) {
      EXPECT_GE(r.shortestGap, FramePacer::kMinGap * kPeriod);
    }
  }
}

TEST(FramePacer, ALateFrameOrAHiddenTabBringsNoBurstOfCatchUpFrames) {
  FramePacer pacer;
  // 120 Hz, then a stall of 100 ms, then 120 Hz again: after the stall the frames go on at the
  // target rate, not back to back.
  std::vector<double> offers;
  for (int i = 0; i < 240; ++i) offers.push_back(i / 120.0);
  const double resume = offers.back() + 0.1;
  for (int i = 0; i < 240; ++i) offers.push_back(resume + i / 120.0);
  Ran r = Pace(pacer, offers);
  EXPECT_GE(r.shortestGap, 2 / 120.0 - 1e-9);
  EXPECT_NEAR(r.frames, 240, 3);  // 4 s at 60
  // The stall was no pace: the display is still seen as twice the target rate.
  EXPECT_NEAR(pacer.Pace(), 1.0 / 120.0, 1e-4);

  // A tab hidden for 5 s at 60 Hz: the first offer after it runs, and the ones after it too.
  FramePacer steady;
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(steady.Offer(i / 60.0, kPeriod));
  for (int i = 0; i < 60; ++i) EXPECT_TRUE(steady.Offer(6.0 + i / 60.0, kPeriod)) << i;
}

}  // namespace
