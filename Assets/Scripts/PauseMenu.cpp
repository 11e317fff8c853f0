/*
 * Shows and hides the pause card, stops the game clock while it shows, and refits the layout to
 * the window every late frame. EnsureStarted copies the authored positions, sizes and sprites
 * once; Layout then works from those copies, so repeated calls do not compound the scale. The
 * button listeners lead back into Pause and Resume, which both turn on _paused.
 */
#include "Assets/Scripts/PauseMenu.h"

#include <algorithm>

#include "Assets/Scripts/GameAudio.h"
#include "platform/app/Application.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

void PauseMenu::VisitFields(platform::FieldVisitor& v) {
  v("dim", dim);
  v("card", card);
  v("resumeButton", resumeButton);
  v("muteButton", muteButton);
  v("quitButton", quitButton);
  v("pauseButton", pauseButton);
  v("audio", audio);
  v("mutedSprite", mutedSprite);
  v("shortCardSprite", shortCardSprite);
}

void PauseMenu::OnStart() { EnsureStarted(); }

void PauseMenu::EnsureStarted() {
  // Reached from OnStart or from an earlier Pause. A second run would store already scaled
  // positions as the authored ones and add each listener twice.
  if (_started) return;
  _started = true;
  _cardPosition = card->position;
  _cardSize = card->size;
  _fullCardSprite = card->sprite;
  _resumePosition = resumeButton->position;
  _mutePosition = muteButton->position;
  _quitPosition = quitButton->position;
  _pausePosition = pauseButton->position;
  _soundOnSprite = muteButton->sprite;
  resumeButton->AddListener([this] { Resume(); });
  muteButton->AddListener([this] {
    if (audio) audio->ToggleMute();
    ShowSoundState();
  });
  quitButton->AddListener([] { platform::Application::Quit(); });
  pauseButton->AddListener([this] { Pause(); });
  Show(false);
  Layout();
}

void PauseMenu::Pause() {
  EnsureStarted();
  if (_paused) return;
  _paused = true;
  // Saved before the clock stops; the guard above keeps a second Pause from overwriting it with 0.
  _timeScaleBefore = platform::Time::timeScale();
  platform::Time::SetTimeScale(0);
  Layout();
  ShowSoundState();
  Show(true);
  platform::Log::Info("paused");
}

void PauseMenu::Resume() {
  if (!_paused) return;
  _paused = false;
  platform::Time::SetTimeScale(_timeScaleBefore);
  Show(false);
  platform::Log::Info("resumed");
}

void PauseMenu::OnLateFrame() {
  Layout();  // the window may be resized at any time
  if (_paused) ShowSoundState();  // the M key mutes too
}

void PauseMenu::Show(bool shown) {
  dim->SetEnabled(shown);
  card->SetEnabled(shown);
  resumeButton->SetEnabled(shown);
  muteButton->SetEnabled(shown);
  quitButton->SetEnabled(shown && platform::Application::QuitOffered());
  pauseButton->SetEnabled(!shown);
}

void PauseMenu::ShowSoundState() {
  muteButton->sprite = audio && audio->Muted() ? mutedSprite : _soundOnSprite;
}

void PauseMenu::Layout() {
  // A 1080 × 1440 window gives min(2, 1.5) = 1.5, so the layout fits both ways.
  const float s = std::min(static_cast<float>(platform::Screen::width()) / ReferenceWidth,
                           static_cast<float>(platform::Screen::height()) / ReferenceHeight);
  const auto place = [s](platform::ui::Image& image, platform::Vector2 authored) {
    image.position = authored * s;
    image.transform().SetLocalScale({s, s, 1});
  };
  // Without quit the card loses its bottom row; the buttons keep their places below its top.
  const bool withQuit = platform::Application::QuitOffered();
  const float row = _mutePosition.y - _quitPosition.y;
  // Shortening the card about its centre lowers its top by half a row: a row of 80 shifts the
  // buttons by −40.
  const platform::Vector2 shift{0, withQuit ? 0 : -row / 2};
  card->sprite = withQuit ? _fullCardSprite : shortCardSprite;
  // The size stays in authored units, since place scales the transform.
  card->size = {_cardSize.x, withQuit ? _cardSize.y : _cardSize.y - row};
  place(*card, _cardPosition);
  place(*resumeButton, _resumePosition + shift);
  place(*muteButton, _mutePosition + shift);
  // Needs no shift: Show keeps this button disabled when quit is not offered.
  place(*quitButton, _quitPosition);
  place(*pauseButton, _pausePosition);
}
