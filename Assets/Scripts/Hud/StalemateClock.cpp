/*
 * Shows the remaining stalemate time as a countdown once it is short enough. OnStart makes one
 * hidden text, and each late frame reads the current level's clock, then updates the text, colour,
 * layout and visibility.
 */
#include "Assets/Scripts/Hud/StalemateClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Assets/Scripts/Hud/HudScale.h"
#include "Assets/Scripts/Level.h"
#include "Assets/Scripts/Main.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace {
// Layout in 540 × 960 pixels (times HudScale()): centred under the bars.
constexpr float Top = 168, Height = 44;
constexpr platform::Color Amber{1, 0.82f, 0.3f, 1}, Red{1, 0.36f, 0.26f, 1};
}  // namespace

void StalemateClock::VisitFields(platform::FieldVisitor& v) { v("main", main); }

std::string StalemateClock::Format(float secondsLeft) {
  // Rounding up keeps "0:01" until the time is really gone: 14.2 gives "0:15" and 75 gives "1:15".
  // Negative and non-finite values give "0:00".
  const long whole = std::isfinite(secondsLeft) ? std::lround(std::ceil(std::max(0.0f, secondsLeft))) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

const std::string& StalemateClock::Text() const {
  // Static, so the returned reference stays valid when there is no text object yet.
  static const std::string none;
  return _text ? _text->text : none;
}

void StalemateClock::OnStart() {
  auto& text = scene().CreateObject("Countdown", &transform()).AddComponent<HudText>();
  text.anchor = {0.5f, 1};
  text.SetVisible(false);
  _text = &text;
}

void StalemateClock::OnLateFrame() {
  const Level* level = main ? main->CurrentLevel() : nullptr;
  // Without a level the time left is infinite, which can never pass the ShownSeconds test.
  const float left = level ? level->StalemateSecondsLeft() : INFINITY;
  const bool showing = level && main->SequencePhase() == Main::Phase::Playing && !level->End() && left <= ShownSeconds;
  if (showing) {
    _text->SetText(Format(left));
    _text->color = left <= 5 ? Red : Amber;
  }
  const float k = HudScale();
  _text->position = {0, -Top * k};
  _text->height = Height * k;
  _text->SetVisible(showing);
}
