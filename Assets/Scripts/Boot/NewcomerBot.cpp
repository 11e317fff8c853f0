/*
 * Plans one random straight stroke per call, drawing its pause, angle, length, speed and start in
 * turn from the bot's own generator, then queues the sampled points to begin after the pause.
 */
#include "Assets/Scripts/Boot/NewcomerBot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Assets/Scripts/Boot/UnitDraw.h"
#include "platform/core/Mathf.h"

namespace boot {

using platform::Vector2;

void NewcomerBot::PlanStroke(double now) {
  const auto [w, h] = ScreenSize();
  const float side = std::min(w, h);
  const double pause = DrawBetween(random_, kMinPause, kMaxPause);
  const float angle = 2 * std::numbers::pi_v<float> * UnitDraw(random_);
  const float length = side * DrawBetween(random_, kMinLength, kMaxLength);
  const float speed = side * DrawBetween(random_, kMinSpeed, kMaxSpeed);
  // Anywhere on the screen, then clipped to it: a stroke that runs off the edge stops there.
  const Vector2 a{w * (0.1f + 0.8f * UnitDraw(random_)), h * (0.1f + 0.8f * UnitDraw(random_))};
  const Vector2 b{std::clamp(a.x + length * platform::Mathf::Cos(angle), 1.0f, w - 1),
                  std::clamp(a.y + length * platform::Mathf::Sin(angle), 1.0f, h - 1)};
  // Length over speed is the stroke's time, and the screen side cancels out: 0.3 sides at 1.5
  // sides per second take 0.2 s. The unclipped length counts, so a stroke cut short at the edge
  // keeps its time and moves slower. At least one move remains.
  const int moves = std::max(1, static_cast<int>(std::lround(length / speed / kSampleInterval)));
  points_.clear();
  AddLine(a, b, moves, true);
  Queue(now + pause, points_, kSampleInterval);
}

}  // namespace boot
