/*
 * Follows the level sequence's phase to show a card after a failure and to fade the screen out and
 * back in. The failed wait pops the card up and darkens its last moments, the idle phase after it
 * holds the dark, and any other phase removes the card and lifts the dark. _failedSeconds carries
 * the state between frames: negative means no failure is being shown.
 */
#include "Assets/Scripts/Hud/TryAgainCard.h"

#include <algorithm>
#include <cmath>

#include "Assets/Scripts/Hud/HudScale.h"
#include "Assets/Scripts/Level.h"
#include "Assets/Scripts/Main.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/core/Mathf.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

void TryAgainCard::VisitFields(platform::FieldVisitor& v) { v("main", main); }

void TryAgainCard::OnStart() {
  // The card first, so the dark covers it too at the end of the wait.
  auto& card = scene().CreateObject("Card", &transform()).AddComponent<platform::ui::Image>();
  card.sprite = TryAgainSprite;
  card.raycastTarget = false;
  card.sortingOrder = HudSortingOrder;
  card.anchor = {0.5f, 0.74f};  // above the fallen fighter, below the bars
  card.SetEnabled(false);
  _card = &card;
  auto& veil = scene().CreateObject("Dark", &transform()).AddComponent<platform::ui::Image>();
  veil.color = {0, 0, 0, 0};
  veil.raycastTarget = false;
  veil.sortingOrder = HudSortingOrder;
  veil.SetEnabled(false);
  _veil = &veil;
}

void TryAgainCard::OnLateFrame() {
  const float dt = platform::Time::deltaTime();
  const Main::Phase phase = main ? main->SequencePhase() : Main::Phase::Idle;
  if (phase == Main::Phase::FailedWait) {
    // The first frame of the wait: the picture is chosen once here, and the scale is reset to zero
    // so the pop starts afresh for every failure.
    if (_failedSeconds < 0) {
      _failedSeconds = 0;
      const Level* level = main->CurrentLevel();
      _card->sprite = level && level->TimedOut() ? TimeUpSprite : TryAgainSprite;
      _card->SetEnabled(true);
      _card->transform().SetLocalScale({0, 0, 0});
    } else {
      _failedSeconds += dt;
    }
    const float s = _card->transform().LocalScale().x;
    // Closes a share of the remaining gap to 1 that depends on the elapsed time, so the pop looks
    // alike at any frame rate. At 1/60 second the share is about 0.21.
    const float scale = s + (1 - s) * (1 - platform::Mathf::Exp(-PopSpeed * dt));
    _card->transform().SetLocalScale({scale, scale, scale});
    // The ramp begins DarkenSeconds before the wait ends and reaches 1 as it ends; the clamp keeps
    // it at 0 until then.
    const float start = Main::FailedWaitSeconds - DarkenSeconds;
    _darkness = std::clamp((_failedSeconds - start) / DarkenSeconds, 0.0f, 1.0f);
  } else if (phase == Main::Phase::Idle) {
    // Between the end of the wait and the retry's load: stay dark.
    if (_failedSeconds >= 0) _darkness = 1;
  } else {
    // Resetting the marker also keeps a later idle phase without a failure from turning the screen
    // dark.
    _failedSeconds = -1;
    _card->SetEnabled(false);
    _darkness = std::max(0.0f, _darkness - dt / LiftSeconds);
  }
  const float k = HudScale();
  _card->size = {400 * k, 125 * k};
  _veil->size = {static_cast<float>(platform::Screen::width()), static_cast<float>(platform::Screen::height())};
  _veil->color.a = _darkness;
  _veil->SetEnabled(_darkness > 0);
}
