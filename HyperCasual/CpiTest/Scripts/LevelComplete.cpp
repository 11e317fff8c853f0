/*
 * Shows and hides a two-image overlay and animates its scale and opacity. Show sets the starting
 * values; ManualUpdate then reads the current ones back from the images and moves them on, so no
 * progress is stored here. OnFrame drives it only while autoUpdate is set; otherwise the owner has
 * to call ManualUpdate.
 */
#include "HyperCasual/CpiTest/Scripts/LevelComplete.h"

#include <cmath>

#include "platform/assets/FieldVisitor.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Mathf.h"

namespace Morup::HyperCasual {

using platform::Color;
using platform::Vector3;

namespace {

// One axis is enough, because SetScale writes the same value to all three.
float ScaleOf(const platform::ui::Image& image) { return image.transform().LocalScale().x; }
void SetScale(platform::ui::Image& image, float s) { image.transform().SetLocalScale(Vector3{s, s, s}); }
// The remaining gap closed in `deltaTime` at `speed` per second.
float Approach(float speed, float deltaTime) { return 1.0f - platform::Mathf::Exp(-speed * deltaTime); }

}  // namespace

void LevelComplete::VisitFields(platform::FieldVisitor& v) {
  v("autoUpdate", autoUpdate);
  v("animationEnabled", animationEnabled);
  v("mainScaleSpeed", mainScaleSpeed);
  v("backScaleSpeed", backScaleSpeed);
  v("backMaxScale", backMaxScale);
  v("backAlphaDecaySpeed", backAlphaDecaySpeed);
  v("back", back);
  v("main", main);
}

void LevelComplete::Show() {
  main->SetEnabled(true);
  main->color = Color::White();
  back->color = Color::White();
  if (animationEnabled) {
    SetScale(*main, 0);
    SetScale(*back, 0);
    back->SetEnabled(true);
  } else {
    back->SetEnabled(false);
    SetScale(*main, 1);
  }
}

void LevelComplete::Hide() {
  main->SetEnabled(false);
  back->SetEnabled(false);
}

void LevelComplete::OnFrame() {
  if (autoUpdate) ManualUpdate(platform::Time::deltaTime());
}

void LevelComplete::ManualUpdate(float deltaTime) {
  // With animation off, Show has already set the final state, so there is nothing to advance.
  if (!main->Enabled() || !animationEnabled) return;
  float s = ScaleOf(*main);
  // At speed 16 a step of 0.05 s closes 1 − e^(−0.8) ≈ 0.55 of the gap: scale 0 goes to 0.55, then
  // to about 0.80.
  s += (1 - s) * Approach(mainScaleSpeed, deltaTime);
  SetScale(*main, s);
  s = ScaleOf(*back);
  s += (backMaxScale - s) * Approach(backScaleSpeed, deltaTime);
  SetScale(*back, s);
  // Opacity only nears 0; the back image stays enabled until Hide.
  float a = back->color.a;
  a += (0 - a) * Approach(backAlphaDecaySpeed, deltaTime);
  back->color = Color(1, 1, 1, a);
}

}  // namespace Morup::HyperCasual
