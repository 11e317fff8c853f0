#include "Boot/AutoplayBot.h"

#include <algorithm>
#include <vector>

#include "Ragdoll.h"
#include "Boot/UnitDraw.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace boot {

using platform::Vector2;

AutoplayBot::AutoplayBot(platform::ScriptedPointerSource& source, Main& main, uint32_t seed)
    : source_(source), main_(&main), random_(seed ^ 0x9e3779b9u) {}

bool AutoplayBot::EnemyHeadOnScreen(Vector2& out) const {
  if (!main_) return false;
  Level* level = main_->CurrentLevel();
  Enemy* enemy = level ? level->GetEnemy() : nullptr;
  Ragdoll* body = enemy ? enemy->object().GetComponentInChildren<Ragdoll>() : nullptr;
  RagdollPart* head = body ? body->SegmentAt(2) : nullptr;
  platform::Camera* camera = platform::Camera::Main(scene());
  if (!head || !camera) return false;
  const platform::Vector3 clip =
      (camera->ProjectionMatrix() * camera->WorldToCameraMatrix()).MultiplyPoint(head->transform().Position());
  if (clip.x < -1 || clip.x > 1 || clip.y < -1 || clip.y > 1) return false;
  out = {(clip.x + 1) * 0.5f * static_cast<float>(platform::Screen::width()),
         (clip.y + 1) * 0.5f * static_cast<float>(platform::Screen::height())};
  return true;
}

void AutoplayBot::OnFrame() {
  const double now = platform::Time::unscaledTime();
  const Level* level = main_ ? main_->CurrentLevel() : nullptr;
  if (level != watched_) {
    watched_ = level;
    busyUntil_ = std::max(busyUntil_, now + kOpeningWatchSeconds);
  }
  if (now < busyUntil_) return;
  // Once a fighter has fallen (the overlay is up, or the view turns to the fallen player) there is
  // nothing to cut until the next level appears.
  if (!level || level->End()) return;
  PlanStroke(now);
}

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
  const double interval = 1.0 / 60;
  const double start = now + pause;
  source_.AddStroke(kFingerId, start, points, interval);
  busyUntil_ = start + interval * static_cast<double>(points.size() + 1);
  ++strokes_;
}

}  // namespace boot
