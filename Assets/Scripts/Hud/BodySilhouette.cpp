#include "Assets/Scripts/Hud/BodySilhouette.h"

#include <algorithm>
#include <cmath>

#include "Assets/Scripts/Hud/HealthColor.h"
#include "Assets/Scripts/Hud/HudFighters.h"
#include "Assets/Scripts/Hud/HudScale.h"
#include "Assets/Scripts/Main.h"
#include "Assets/Scripts/Ragdoll.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace {

// The figure in 540 × 960 pixels (times HudScale()): each segment's rectangle with x from the
// figure's middle (+x towards the fighter's own right when seen from behind) and y down from the
// figure's top. Ragdoll order.
struct Box {
  float x, y, w, h;
};
constexpr Box kFigure[BodySilhouette::Segments] = {
    {0, 41, 16, 10},     // hip
    {0, 17, 18, 23},     // spine
    {0, 0, 14, 15},      // head
    {12.5f, 17, 6, 17},  // right upper arm
    {12.5f, 35, 6, 17},  // right forearm
    {-12.5f, 17, 6, 17}, // left upper arm
    {-12.5f, 35, 6, 17}, // left forearm
    {4.5f, 52, 7, 18},   // right thigh
    {4.5f, 71, 7, 17},   // right shin
    {-4.5f, 52, 7, 18},  // left thigh
    {-4.5f, 71, 7, 17},  // left shin
};
constexpr float FigureHalfWidth = 15.5f;
// Where the figure stands: under its bar, in from the screen's edge; its top below the bar.
constexpr float Margin = 22, Top = 140, Rim = 1.5f;
constexpr platform::Color RimColor{0.05f, 0.06f, 0.08f, 0.6f};

platform::ui::Image& MakeImage(platform::Scene& scene, platform::Transform& parent, const char* name) {
  auto& image = scene.CreateObject(name, &parent).AddComponent<platform::ui::Image>();
  image.raycastTarget = false;
  image.sortingOrder = HudSortingOrder;
  image.anchor = {0, 0};
  image.pivot = {0, 0};
  image.SetEnabled(false);
  return image;
}

}  // namespace

void BodySilhouette::VisitFields(platform::FieldVisitor& v) {
  v("main", main);
  v("side", side, 0, 1);
}

void BodySilhouette::OnStart() {
  // All rims first, so no segment's rim covers its neighbour's colour.
  for (auto& rim : _rim) rim = &MakeImage(scene(), transform(), "Rim");
  for (auto& fill : _fill) fill = &MakeImage(scene(), transform(), "Segment");
  _ratio.fill(1);
}

platform::Color BodySilhouette::ShownColor(int i) const {
  const platform::ui::Image* fill = _fill[static_cast<size_t>(i)].Get();
  return fill ? fill->color : GoneColor;
}

void BodySilhouette::OnLateFrame() {
  const Ragdoll* body = side == 0 ? HudPlayerBody(main.Get()) : HudEnemyBody(main.Get());
  _showing = body && main->SequencePhase() != Main::Phase::Idle;
  const float k = HudScale();
  const float screenW = static_cast<float>(platform::Screen::width());
  const float screenH = static_cast<float>(platform::Screen::height());
  // The middle of the figure, and which way the fighter's right lies on the screen: the player is
  // seen from behind, the enemy from the front.
  const float middle = side == 0 ? (Margin + FigureHalfWidth) * k : screenW - (Margin + FigureHalfWidth) * k;
  const float towardsRight = side == 0 ? 1.0f : -1.0f;
  const bool newBody = body != _body;
  _body = body;
  const float fade = platform::Time::deltaTime() / FlashSeconds;
  for (int i = 0; i < Segments; ++i) {
    const size_t at = static_cast<size_t>(i);
    platform::ui::Image& rim = *_rim[at];
    platform::ui::Image& fill = *_fill[at];
    const RagdollPart* part = body ? body->SegmentAt(i) : nullptr;
    const float ratio = part ? (part->IsDead() ? 0.0f : std::clamp(part->HpRatio(), 0.0f, 1.0f)) : 1.0f;
    _flash[at] = newBody ? 0.0f : ratio < _ratio[at] ? 1.0f : std::max(0.0f, _flash[at] - fade);
    _ratio[at] = ratio;
    const bool gone = part && part->IsDead();
    const Box& b = kFigure[i];
    // Whole pixels, so the small figure stays crisp.
    const float x0 = std::round(middle + (towardsRight * b.x - b.w * 0.5f) * k);
    const float x1 = std::round(middle + (towardsRight * b.x + b.w * 0.5f) * k);
    const float top = std::round(screenH - (Top + b.y) * k), bottom = std::round(screenH - (Top + b.y + b.h) * k);
    const float rimPx = std::max(1.0f, std::round(Rim * k));
    fill.position = {x0, bottom};
    fill.size = {std::max(1.0f, x1 - x0), std::max(1.0f, top - bottom)};
    const platform::Color tint = gone ? GoneColor : HealthColor(ratio);
    fill.color = platform::Color::Lerp(tint, platform::Color::White(), _flash[at]);
    rim.position = {x0 - rimPx, bottom - rimPx};
    rim.size = {fill.size.x + 2 * rimPx, fill.size.y + 2 * rimPx};
    rim.color = RimColor;
    fill.SetEnabled(_showing);
    rim.SetEnabled(_showing && !gone);
  }
}
