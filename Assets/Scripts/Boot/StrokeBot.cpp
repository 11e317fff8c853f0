/*
 * Gates and times the strokes of a scripted player. Each frame notes a change of level, waits
 * until busyUntil_ has passed, and hands over to the subclass's PlanStroke if the level is still
 * undecided. PlanStroke is expected to fill points_ through AddLine and pass them to Queue, which
 * moves busyUntil_ past the stroke. Times are unscaled seconds, so `start` must be on that clock
 * too.
 */
#include "Assets/Scripts/Boot/StrokeBot.h"

#include <algorithm>

#include "Assets/Scripts/Ragdoll.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace boot {

StrokeBot::StrokeBot(platform::ScriptedPointerSource& source, Main& main, uint32_t seed, uint32_t stream)
    : random_(seed ^ stream), source_(source), main_(&main) {}

bool StrokeBot::EnemyHeadOnScreen(platform::Vector2& out) const {
  if (!main_) return false;
  Level* level = main_->CurrentLevel();
  Enemy* enemy = level ? level->GetEnemy() : nullptr;
  Ragdoll* body = enemy ? enemy->object().GetComponentInChildren<Ragdoll>() : nullptr;
  // Segment 2 is the head in the ragdoll's order.
  RagdollPart* head = body ? body->SegmentAt(2) : nullptr;
  platform::Camera* camera = platform::Camera::Main(scene());
  if (!head || !camera) return false;
  const platform::Vector3 clip =
      (camera->ProjectionMatrix() * camera->WorldToCameraMatrix()).MultiplyPoint(head->transform().Position());
  if (clip.x < -1 || clip.x > 1 || clip.y < -1 || clip.y > 1) return false;
  // Maps -1..1 to 0..size: clip.x = 0.5 on a screen 1080 wide gives 1.5 * 0.5 * 1080 = 810.
  out = {(clip.x + 1) * 0.5f * static_cast<float>(platform::Screen::width()),
         (clip.y + 1) * 0.5f * static_cast<float>(platform::Screen::height())};
  return true;
}

void StrokeBot::OnFrame() {
  const double now = platform::Time::unscaledTime();
  const Level* level = main_ ? main_->CurrentLevel() : nullptr;
  if (level != watched_) {
    watched_ = level;
    // Taking the later time keeps a stroke that outlasts the watch: at now = 10, a busyUntil_ of
    // 11 becomes 12.5, while 13 stays.
    busyUntil_ = std::max(busyUntil_, now + kOpeningWatchSeconds);
  }
  if (now < busyUntil_) return;
  // Once a fighter has fallen (the overlay is up, or the view turns to the fallen player) there is
  // nothing to cut until the next level appears.
  if (!level || level->End()) return;
  PlanStroke(now);
}

platform::Vector2 StrokeBot::ScreenSize() {
  return {static_cast<float>(platform::Screen::width()), static_cast<float>(platform::Screen::height())};
}

// `steps` is the divisor, so it must be at least 1. Four steps append 5 points with the start and
// 4 without.
void StrokeBot::AddLine(platform::Vector2 from, platform::Vector2 to, int steps, bool withStart) {
  for (int i = withStart ? 0 : 1; i <= steps; ++i)
    points_.push_back(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
}

void StrokeBot::Queue(double start, const std::vector<platform::Vector2>& points, double interval) {
  source_.AddStroke(kFingerId, start, points, interval);
  // 10 points at 1/60 s keep the bot busy for 11/60 s from `start`.
  busyUntil_ = start + interval * static_cast<double>(points.size() + 1);
  ++strokes_;
}

}  // namespace boot
