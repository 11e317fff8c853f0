#include "platform/app/RenderScale.h"

#include <gtest/gtest.h>

namespace {

using platform::RenderScale;

constexpr double kPeriod = 1.0 / 60.0;

// Feeds `count` frames of `seconds` each; the number of times the scale was lowered.
int Feed(RenderScale& scale, int count, double seconds) {
  int lowered = 0;
  for (int i = 0; i < count; ++i) lowered += scale.Frame(seconds, kPeriod) ? 1 : 0;
  return lowered;
}

TEST(RenderScale, CapsTheDrawingBufferAtTwiceTheCssPixels) {
  const RenderScale scale;
  const struct { double device, drawn; } cases[] = {{1, 1}, {1.5, 1.5}, {2, 2}, {2.625, 2}, {3, 2}, {4, 2}, {0.75, 0.75}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(scale.PixelRatio(c.device), c.drawn) << c.device;
}

TEST(RenderScale, LowersItselfOnlyWhenFramesRunLongAndNeverBelowOneCssPixel) {
  RenderScale scale;
  // Loading frames are long; the first window is not judged.
  EXPECT_EQ(Feed(scale, RenderScale::kWindow, 0.2), 0);
  // Frames at the target rate, or a little over it: no change.
  EXPECT_EQ(Feed(scale, 10 * RenderScale::kWindow, kPeriod * 1.15), 0);
  // Gaps (a hidden tab) are not frames running long.
  EXPECT_EQ(Feed(scale, 3 * RenderScale::kWindow, 2.0), 0);
  EXPECT_DOUBLE_EQ(scale.PixelRatio(3), 2);
  // Half the target rate: one step per window.
  EXPECT_EQ(Feed(scale, RenderScale::kWindow, 2 * kPeriod), 1);
  EXPECT_DOUBLE_EQ(scale.PixelRatio(3), 2 * RenderScale::kStep);
  // It goes on lowering while frames stay long, and stops at one drawing pixel per CSS pixel.
  Feed(scale, 20 * RenderScale::kWindow, 2 * kPeriod);
  EXPECT_DOUBLE_EQ(scale.PixelRatio(3), 1);
  EXPECT_DOUBLE_EQ(scale.Factor(), RenderScale::kMinPixelRatio / RenderScale::kMaxPixelRatio);
  EXPECT_EQ(Feed(scale, RenderScale::kWindow, 2 * kPeriod), 0);
  // A device whose own ratio is below one keeps it.
  EXPECT_DOUBLE_EQ(scale.PixelRatio(0.75), 0.75);
}

}  // namespace
