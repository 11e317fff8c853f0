#include "Assets/Scripts/Boot/AutoplayBot.h"

#include <algorithm>
#include <vector>

#include "Assets/Scripts/Boot/UnitDraw.h"
#include "platform/core/Screen.h"

namespace boot {

using platform::Vector2;

AutoplayBot::AutoplayBot(platform::ScriptedPointerSource& source, Main& main, uint32_t seed)
    : StrokeBot(source, main, seed, 0x9e3779b9u) {}

void AutoplayBot::PlanStroke(double now) {
  const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
  Vector2 head{w * 0.5f, h * 0.6f};
  const bool seen = EnemyHeadOnScreen(head);
  // A person pauses between cuts, longer when nothing worth cutting is in view.
  const double pause = seen ? kMinPause + (kMaxPause - kMinPause) * UnitDraw(random_) : kMaxPause;
  // Raise the finger from below the head, then cut down across where the head is.
  // Two draws, in this order (one expression would leave their order to the compiler).
  const float sideSign = UnitDraw(random_) < 0.5f ? -1.0f : 1.0f;
  const float side = sideSign * w * (0.05f + 0.15f * UnitDraw(random_));
  const float low = std::clamp(head.y - h * (0.25f + 0.1f * UnitDraw(random_)), 1.0f, h - 1);
  const float high = std::clamp(head.y + h * (0.05f + 0.1f * UnitDraw(random_)), 1.0f, h - 1);
  const int upSteps = 6 + static_cast<int>(UnitDraw(random_) * 6), downSteps = 4 + static_cast<int>(UnitDraw(random_) * 4);
  std::vector<Vector2>& points = points_;
  points.clear();
  const Vector2 a{std::clamp(head.x + side, 1.0f, w - 1), low};
  const Vector2 b{std::clamp(head.x + side * 0.3f, 1.0f, w - 1), high};
  const Vector2 c{std::clamp(head.x - side, 1.0f, w - 1), low};
  for (int i = 0; i <= upSteps; ++i) points.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(upSteps)));
  for (int i = 1; i <= downSteps; ++i)
    points.push_back(b + (c - b) * (static_cast<float>(i) / static_cast<float>(downSteps)));
  Queue(now + pause, points, kSampleInterval);
}

}  // namespace boot
