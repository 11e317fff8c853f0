#include "Assets/Scripts/Boot/FollowerBot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using boot::FollowerBot;
using platform::Vector2;

float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The largest distance of a point from the straight line through a and b.
float OffLine(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 d = b - a;
  const float length = std::hypot(d.x, d.y);
  if (length < 1e-3f) return Distance(p, a);
  return std::abs((p.x - a.x) * d.y - (p.y - a.y) * d.x) / length;
}

std::vector<FollowerBot::Stroke> Strokes(uint32_t seed, int count, Vector2 head, float w, float h) {
  std::mt19937 random(seed);
  std::vector<FollowerBot::Stroke> out(static_cast<size_t>(count));
  for (auto& s : out) FollowerBot::Plan(random, head, w, h, s);
  return out;
}

TEST(FollowerBot, TheSameSeedDrawsTheSameStrokesAndAnotherSeedOthers) {
  const auto a = Strokes(7, 40, {270, 600}, 540, 960), b = Strokes(7, 40, {270, 600}, 540, 960);
  const auto c = Strokes(8, 40, {270, 600}, 540, 960);
  int differ = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].pause, b[i].pause);
    EXPECT_EQ(a[i].hinted, b[i].hinted);
    ASSERT_EQ(a[i].points.size(), b[i].points.size());
    for (size_t k = 0; k < a[i].points.size(); ++k) {
      EXPECT_EQ(a[i].points[k].x, b[i].points[k].x);
      EXPECT_EQ(a[i].points[k].y, b[i].points[k].y);
    }
    differ += a[i].pause != c[i].pause || a[i].points.front().x != c[i].points.front().x;
  }
  EXPECT_GT(differ, 35);
}

// Timing, shares, aim and bow, over many strokes on screens of several shapes; the aim error
// scales with the screen as the HUD's 540 × 960 layout does per axis.
TEST(FollowerBot, StrokesStayWithinTheirTimingAimAndShape) {
  struct Case {
    float w, h;
    Vector2 head;
  };
  const Case cases[] = {
      {540, 960, {270, 600}},   // the layout's own size, the head where the battle view puts it
      {1080, 1920, {500, 1300}},
      {388, 691, {200, 420}},   // a small window
      {540, 960, {40, 930}},    // the head near a corner: waypoints are clipped to the screen
  };
  const double interval = FollowerBot::kSampleInterval;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const int count = 4000;
    const auto strokes = Strokes(11, count, c.head, c.w, c.h);
    const Vector2 noise{FollowerBot::kAimNoise * c.w / 540, FollowerBot::kAimNoise * c.h / 960};
    int hinted = 0, looks = 0, fromLeft = 0;
    double minPause = 9, maxPause = 0, minLook = 9, maxLook = 0, minSeconds = 9, maxSeconds = 0;
    Vector2 largestMiss{0, 0};
    float largestBow = 0;
    for (const auto& s : strokes) {
      const double seconds = interval * static_cast<double>(s.points.size());  // press to lift
      minSeconds = std::min(minSeconds, seconds);
      maxSeconds = std::max(maxSeconds, seconds);
      if (s.look) {
        ++looks;
        minLook = std::min(minLook, s.pause);
        maxLook = std::max(maxLook, s.pause);
      } else {
        minPause = std::min(minPause, s.pause);
        maxPause = std::max(maxPause, s.pause);
      }
      for (Vector2 p : s.points) {
        ASSERT_GE(p.x, 1.0f);
        ASSERT_LE(p.x, c.w - 1);
        ASSERT_GE(p.y, 1.0f);
        ASSERT_LE(p.y, c.h - 1);
      }
      if (s.hinted) {
        ++hinted;
        // The waypoints meant are the hint's: down and right of the head, up past it, down left;
        // or its mirror image.
        const float side = s.fromLeft ? -1.0f : 1.0f;
        fromLeft += s.fromLeft;
        EXPECT_FLOAT_EQ(s.aim[0].x, std::clamp(c.head.x + side * 0.14f * c.w, 1.0f, c.w - 1));
        EXPECT_FLOAT_EQ(s.aim[0].y, std::clamp(c.head.y - 0.28f * c.h, 1.0f, c.h - 1));
        EXPECT_FLOAT_EQ(s.aim[1].x, std::clamp(c.head.x + side * 0.04f * c.w, 1.0f, c.w - 1));
        EXPECT_FLOAT_EQ(s.aim[1].y, std::clamp(c.head.y + 0.08f * c.h, 1.0f, c.h - 1));
        EXPECT_FLOAT_EQ(s.aim[2].x, std::clamp(c.head.x - side * 0.14f * c.w, 1.0f, c.w - 1));
        for (const auto& [p, meant] : {std::pair{s.points.front(), s.aim[0]}, std::pair{s.points.back(), s.aim[2]}}) {
          largestMiss.x = std::max(largestMiss.x, std::abs(p.x - meant.x));
          largestMiss.y = std::max(largestMiss.y, std::abs(p.y - meant.y));
        }
        // The top of the stroke is the flick's end, within the aim error of the point past the head.
        const auto top = std::max_element(s.points.begin(), s.points.end(), [](Vector2 a, Vector2 b) { return a.y < b.y; });
        EXPECT_LE(std::abs(top->x - s.aim[1].x), noise.x + 1e-3f);
        EXPECT_LE(std::abs(top->y - s.aim[1].y), noise.y + 1e-3f);
      } else {
        // A slash bows off its chord by at most half the bend times its length.
        const Vector2 a = s.points.front(), b = s.points.back();
        float bow = 0;
        for (Vector2 p : s.points) bow = std::max(bow, OffLine(p, a, b));
        const float length = Distance(a, b);
        if (length > 20 && a.x > 1 && a.x < c.w - 1 && b.x > 1 && b.x < c.w - 1 && b.y > 1 && b.y < c.h - 1)
          largestBow = std::max(largestBow, bow / length);
        EXPECT_LE(bow, FollowerBot::kMaxBend / 2 * length + 0.01f * length + 1e-3f);
      }
    }
    EXPECT_NEAR(static_cast<double>(hinted) / count, FollowerBot::kHintedShare, 0.03);
    EXPECT_NEAR(static_cast<double>(looks) / count, FollowerBot::kLookShare, 0.03);
    EXPECT_NEAR(static_cast<double>(fromLeft) / hinted, 0.5, 0.04);
    // Every range is used to its ends and never left.
    EXPECT_GE(minPause, 0.2);
    EXPECT_LT(minPause, 0.21);
    EXPECT_LE(maxPause, 0.6);
    EXPECT_GT(maxPause, 0.59);
    EXPECT_GE(minLook, 0.8);
    EXPECT_LT(minLook, 0.85);
    EXPECT_LE(maxLook, 2.0);
    EXPECT_GT(maxLook, 1.95);
    EXPECT_GE(minSeconds, 0.15 - interval / 2);
    EXPECT_LT(minSeconds, 0.15 + interval);
    EXPECT_LE(maxSeconds, 0.5 + interval / 2);
    EXPECT_GT(maxSeconds, 0.5 - interval);
    EXPECT_LE(largestMiss.x, noise.x + 1e-3f);
    EXPECT_LE(largestMiss.y, noise.y + 1e-3f);
    if (c.head.x > 100) {  // away from the corner, where clipping eats the error
      EXPECT_GT(largestMiss.x, 0.95f * noise.x);
      EXPECT_GT(largestMiss.y, 0.95f * noise.y);
    }
    EXPECT_GT(largestBow, 0.06f);  // the paths are curved, not straight
  }
}

}  // namespace
