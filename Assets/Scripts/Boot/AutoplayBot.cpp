#include "Assets/Scripts/Boot/AutoplayBot.h"

#include <algorithm>

#include "Assets/Scripts/Boot/UnitDraw.h"

namespace boot {

using platform::Vector2;

void AutoplayBot::PlanStroke(double now) {
  const auto [w, h] = ScreenSize();
  Vector2 head{w * 0.5f, h * 0.6f};
  const bool seen = EnemyHeadOnScreen(head);
  // A person pauses between cuts, longer when nothing worth cutting is in view.
  const double pause = seen ? DrawBetween(random_, kMinPause, kMaxPause) : kMaxPause;
  // Raise the finger from below the head, then cut down across where the head is.
  // Two draws, in this order (one expression would leave their order to the compiler).
  const float sideSign = UnitDraw(random_) < 0.5f ? -1.0f : 1.0f;
  const float side = sideSign * w * (0.05f + 0.15f * UnitDraw(random_));
  const float low = std::clamp(head.y - h * (0.25f + 0.1f * UnitDraw(random_)), 1.0f, h - 1);
  const float high = std::clamp(head.y + h * (0.05f + 0.1f * UnitDraw(random_)), 1.0f, h - 1);
  const int upSteps = 6 + static_cast<int>(UnitDraw(random_) * 6), downSteps = 4 + static_cast<int>(UnitDraw(random_) * 4);
  const Vector2 a{std::clamp(head.x + side, 1.0f, w - 1), low};
  const Vector2 b{std::clamp(head.x + side * 0.3f, 1.0f, w - 1), high};
  const Vector2 c{std::clamp(head.x - side, 1.0f, w - 1), low};
  points_.clear();
  AddLine(a, b, upSteps, true);
  AddLine(b, c, downSteps, false);
  Queue(now + pause, points_, kSampleInterval);
}

}  // namespace boot
