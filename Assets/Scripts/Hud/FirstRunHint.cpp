/*
 * Plays a looping fingertip demonstration of the winning stroke over the first level. OnStart
 * builds the plate, the dots and the two text lines once and leaves them hidden; the later methods
 * use them without checking. Each late frame Wanted decides whether the hint is up, and a change
 * of answer goes through Show and restarts the clock. While it is up, the layout is redone for the
 * current screen, EnemyHead projects the head to pixels, and FingerAt places every dot on the
 * stroke at its own slightly delayed time.
 */
#include "Assets/Scripts/Hud/FirstRunHint.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Assets/Scripts/Hud/HudScale.h"
#include "Assets/Scripts/Main.h"
#include "Assets/Scripts/Ragdoll.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

using platform::Vector2;

namespace {

// Layout in 540 × 960 pixels (times HudScale()), from the bottom of the screen.
constexpr float PlateBottom = 70, PlateHeight = 104, Line1 = 142, Line2 = 102, LineHeight = 30, DotSize = 96;
// 0.55 + 0.3 + 0.9 = 1.75 seconds from the start of one demonstration to the next.
constexpr float CycleSeconds = FirstRunHint::FlickSeconds + FirstRunHint::CutSeconds + FirstRunHint::RestSeconds;

// Eases in and out: the slope is zero at both ends, so the finger starts and stops softly. 0,
// 0.25, 0.5 and 1 give 0, about 0.156, 0.5 and 1.
float Smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

void FirstRunHint::VisitFields(platform::FieldVisitor& v) { v("main", main); }

bool FirstRunHint::Wanted(const Main& main) {
  if (main.LevelIndex() != 0 || main.SequencePhase() != Main::Phase::Playing) return false;
  const Level* level = main.CurrentLevel();
  const Enemy* enemy = level ? level->GetEnemy() : nullptr;
  return enemy && !level->End() && enemy->CurrentState() == Enemy::State::Idle;
}

// Clamping each corner keeps the stroke on screen when the head is near an edge. For a head at
// (270, 576) on 540 × 960 the finger goes from (345.6, 307.2) up to (291.6, 652.8), then down to
// (194.4, 307.2).
bool FirstRunHint::FingerAt(float t, Vector2 head, float w, float h, Vector2& out) {
  // The stroke the bot and the playtests found to win: up from below the head, past it, then a
  // cut down across it to the other side.
  const Vector2 low{std::clamp(head.x + 0.14f * w, 0.0f, w), std::clamp(head.y - 0.28f * h, 0.0f, h)};
  const Vector2 high{std::clamp(head.x + 0.04f * w, 0.0f, w), std::clamp(head.y + 0.08f * h, 0.0f, h)};
  const Vector2 end{std::clamp(head.x - 0.14f * w, 0.0f, w), std::clamp(head.y - 0.28f * h, 0.0f, h)};
  // Trail dots ask for times before the stroke began; they stay hidden until it reaches them. At t
  // = 0.05 only the first two dots (0.05 and 0.015) show.
  if (t < 0) return false;
  if (t < FlickSeconds) {
    out = low + (high - low) * Smooth(t / FlickSeconds);
    return true;
  }
  t -= FlickSeconds;
  if (t < CutSeconds) {
    out = high + (end - high) * Smooth(t / CutSeconds);
    return true;
  }
  return false;
}

void FirstRunHint::OnStart() {
  auto& plate = scene().CreateObject("Plate", &transform()).AddComponent<platform::ui::Image>();
  plate.raycastTarget = false;
  plate.sortingOrder = HudSortingOrder;
  plate.color = {0.05f, 0.06f, 0.08f, 0.5f};
  plate.anchor = {0.5f, 0};
  plate.pivot = {0.5f, 0};
  _plate = &plate;
  for (int i = TrailDots - 1; i >= 0; --i) {  // the fingertip itself last, on top of its trail
    auto& dot = scene().CreateObject("Finger", &transform()).AddComponent<platform::ui::Image>();
    dot.raycastTarget = false;
    dot.sortingOrder = HudSortingOrder;
    dot.sprite = "UI/Touch";
    // Anchored to the bottom-left corner, because FingerAt gives pixels measured from there.
    dot.anchor = {0, 0};
    _dots[static_cast<size_t>(i)] = &dot;
  }
  auto line = [&](const char* name, const char* text) -> HudText* {
    auto& t = scene().CreateObject(name, &transform()).AddComponent<HudText>();
    t.text = text;
    t.anchor = {0.5f, 0};
    return &t;
  };
  _line1 = line("Line1", "FLICK UP, THEN CUT DOWN");
  _line2 = line("Line2", "ACROSS HIS HEAD!");
  _line2->color = {1, 0.86f, 0.45f, 1};
  // _showing already starts false, so OnLateFrame would not call Show to hide the new images; they
  // have to be switched off here.
  Show(false);
}

Vector2 FirstRunHint::EnemyHead() const {
  const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
  Vector2 head{w * 0.5f, h * 0.6f};
  const Level* level = main ? main->CurrentLevel() : nullptr;
  const Enemy* enemy = level ? level->GetEnemy() : nullptr;
  const Ragdoll* body = enemy ? enemy->object().GetComponentInChildren<Ragdoll>() : nullptr;
  const RagdollPart* part = body ? body->SegmentAt(2) : nullptr;
  const platform::Camera* camera = platform::Camera::Main(scene());
  if (!part || !camera) return head;
  const platform::Vector3 clip =
      (camera->ProjectionMatrix() * camera->WorldToCameraMatrix()).MultiplyPoint(part->transform().Position());
  // Coordinates inside the view run from -1 to 1 on each axis; anything outside falls back to the
  // default point. In view, y = 0.2 on a 960 pixel screen gives 1.2 × 0.5 × 960 = 576.
  if (clip.x < -1 || clip.x > 1 || clip.y < -1 || clip.y > 1 || clip.z < -1 || clip.z > 1) return head;
  return {(clip.x + 1) * 0.5f * w, (clip.y + 1) * 0.5f * h};
}

void FirstRunHint::Show(bool showing) {
  _showing = showing;
  _plate->SetEnabled(showing);
  _line1->SetVisible(showing);
  _line2->SetVisible(showing);
  // Only hiding touches the dots: when the hint appears, OnLateFrame enables each one according to
  // its place in the stroke.
  if (!showing)
    for (auto& dot : _dots) dot->SetEnabled(false);
}

void FirstRunHint::OnLateFrame() {
  const bool wanted = main && Wanted(*main);
  if (wanted != _showing) {
    Show(wanted);
    _time = 0;
  }
  if (!wanted) return;
  _time += platform::Time::deltaTime();
  const float k = HudScale();
  const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
  _plate->position = {0, PlateBottom * k};
  _plate->size = {w, PlateHeight * k};
  _line1->position = {0, Line1 * k};
  _line2->position = {0, Line2 * k};
  _line1->height = _line2->height = LineHeight * k;
  const Vector2 head = EnemyHead();
  const float t = std::fmod(_time, CycleSeconds);
  for (int i = 0; i < TrailDots; ++i) {
    platform::ui::Image& dot = *_dots[static_cast<size_t>(i)];
    Vector2 at;
    const bool on = FingerAt(t - 0.035f * static_cast<float>(i), head, w, h, at);
    dot.SetEnabled(on);
    if (!on) continue;
    // For the five dots fade runs 1, 0.8, 0.6, 0.4, 0.2. The last is drawn at 0.52 of full size
    // with opacity 0.1, while the fingertip keeps full size and opacity.
    const float fade = 1 - static_cast<float>(i) / TrailDots;
    dot.position = at;
    dot.size = Vector2{DotSize, DotSize} * (k * (0.4f + 0.6f * fade));
    dot.color = {1, 1, 1, i == 0 ? 1.0f : 0.5f * fade};
  }
}
