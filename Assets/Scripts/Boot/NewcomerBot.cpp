#include "Assets/Scripts/Boot/NewcomerBot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Assets/Scripts/Boot/UnitDraw.h"
#include "platform/core/Mathf.h"
#include "platform/core/Screen.h"

namespace boot {

using platform::Vector2;

// A stream of its own, apart from the skilled bot's for the same seed.
NewcomerBot::NewcomerBot(platform::ScriptedPointerSource& source, Main& main, uint32_t seed)
    : StrokeBot(source, main, seed, 0x6a09e667u) {}

void NewcomerBot::PlanStroke(double now) {
  const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
  const float side = std::min(w, h);
  const double pause = kMinPause + (kMaxPause - kMinPause) * UnitDraw(random_);
  const float angle = 2 * std::numbers::pi_v<float> * UnitDraw(random_);
  const float length = side * (kMinLength + (kMaxLength - kMinLength) * UnitDraw(random_));
  const float speed = side * (kMinSpeed + (kMaxSpeed - kMinSpeed) * UnitDraw(random_));
  // Anywhere on the screen, then clipped to it: a stroke that runs off the edge stops there.
  const Vector2 a{w * (0.1f + 0.8f * UnitDraw(random_)), h * (0.1f + 0.8f * UnitDraw(random_))};
  const Vector2 b{std::clamp(a.x + length * platform::Mathf::Cos(angle), 1.0f, w - 1),
                  std::clamp(a.y + length * platform::Mathf::Sin(angle), 1.0f, h - 1)};
  const int moves = std::max(1, static_cast<int>(std::lround(length / speed / kSampleInterval)));
  points_.clear();
  for (int i = 0; i <= moves; ++i) points_.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(moves)));
  Queue(now + pause, points_, kSampleInterval);
}

}  // namespace boot
