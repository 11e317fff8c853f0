#include "Assets/Scripts/Boot/FollowerBot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Assets/Scripts/Boot/UnitDraw.h"
#include "platform/core/Mathf.h"

namespace boot {

using platform::Vector2;

namespace {

// A quadratic curve from a to b whose middle is pushed sideways by `bend` times the leg's length.
Vector2 Bowed(Vector2 a, Vector2 b, float bend, float t) {
  const Vector2 d = b - a;
  const Vector2 control = (a + b) * 0.5f + Vector2{-d.y, d.x} * bend;
  const float u = 1 - t;
  return a * (u * u) + control * (2 * u * t) + b * (t * t);
}

}  // namespace

void FollowerBot::Plan(std::mt19937& random, Vector2 head, float w, float h, Stroke& out) {
  auto between = [&](float lo, float hi) { return DrawBetween(random, lo, hi); };
  auto clampToScreen = [&](Vector2 p) { return Vector2{std::clamp(p.x, 1.0f, w - 1), std::clamp(p.y, 1.0f, h - 1)}; };
  const Vector2 noise{kAimNoise * w / 540, kAimNoise * h / 960};
  auto missed = [&](Vector2 p) {
    const float dx = between(-1, 1) * noise.x;
    const float dy = between(-1, 1) * noise.y;
    return clampToScreen(p + Vector2{dx, dy});
  };

  out.look = UnitDraw(random) < kLookShare;
  out.pause = out.look ? between(kMinLook, kMaxLook) : between(kMinPause, kMaxPause);
  out.hinted = UnitDraw(random) < kHintedShare;
  const double seconds = between(kMinStroke, kMaxStroke);
  // Samples from the press to the last move; the lift follows one interval after the last.
  const int samples = std::max(3, static_cast<int>(std::lround(seconds / kSampleInterval)));
  out.points.clear();
  if (out.hinted) {
    // The hint draws it from the right; cut after cut from one side would walk the sword to the
    // other edge of its reach, so half the strokes are its mirror image, as the skilled bot's are.
    out.fromLeft = UnitDraw(random) < 0.5f;
    const float side = out.fromLeft ? -1.0f : 1.0f;
    out.aim[0] = clampToScreen(head + Vector2{side * kLowX * w, kLowY * h});
    out.aim[1] = clampToScreen(head + Vector2{side * kHighX * w, kHighY * h});
    out.aim[2] = clampToScreen(head + Vector2{-side * kLowX * w, kLowY * h});
    const Vector2 low = missed(out.aim[0]), high = missed(out.aim[1]), end = missed(out.aim[2]);
    const float flickBend = between(-kMaxBend, kMaxBend), cutBend = between(-kMaxBend, kMaxBend);
    const int flick = std::clamp(static_cast<int>(std::lround((samples - 1) * kFlickShare)), 1, samples - 2);
    const int cut = samples - 1 - flick;
    for (int i = 0; i <= flick; ++i)
      out.points.push_back(clampToScreen(Bowed(low, high, flickBend, static_cast<float>(i) / static_cast<float>(flick))));
    for (int i = 1; i <= cut; ++i)
      out.points.push_back(clampToScreen(Bowed(high, end, cutBend, static_cast<float>(i) / static_cast<float>(cut))));
  } else {
    out.fromLeft = false;
    const float side = std::min(w, h);
    const float angle = 2 * std::numbers::pi_v<float> * UnitDraw(random);
    const float length = side * between(kMinSlash, kMaxSlash);
    out.aim[0] = {w * between(0.1f, 0.9f), h * between(0.1f, 0.9f)};
    out.aim[1] = clampToScreen(out.aim[0] + Vector2{length * platform::Mathf::Cos(angle), length * platform::Mathf::Sin(angle)});
    out.aim[2] = out.aim[1];
    const float bend = between(-kMaxBend, kMaxBend);
    for (int i = 0; i < samples; ++i)
      out.points.push_back(
          clampToScreen(Bowed(out.aim[0], out.aim[1], bend, static_cast<float>(i) / static_cast<float>(samples - 1))));
  }
}

void FollowerBot::PlanStroke(double now) {
  const auto [w, h] = ScreenSize();
  // Where the hint would draw: the head when it is in view, else the middle of the upper screen.
  Vector2 head{w * 0.5f, h * 0.6f};
  EnemyHeadOnScreen(head);
  Plan(random_, head, w, h, stroke_);
  Queue(now + stroke_.pause, stroke_.points, kSampleInterval);
}

}  // namespace boot
