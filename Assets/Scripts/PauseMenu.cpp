#include "PauseMenu.h"

#include <algorithm>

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
  v("quitButton", quitButton);
}

void PauseMenu::OnStart() { EnsureStarted(); }

void PauseMenu::EnsureStarted() {
  if (_started) return;
  _started = true;
  _cardPosition = card->position;
  _resumePosition = resumeButton->position;
  _quitPosition = quitButton->position;
  resumeButton->AddListener([this] { Resume(); });
  quitButton->AddListener([] { platform::Application::Quit(); });
  Show(false);
}

void PauseMenu::Pause() {
  EnsureStarted();
  if (_paused) return;
  _paused = true;
  _timeScaleBefore = platform::Time::timeScale();
  platform::Time::SetTimeScale(0);
  Layout();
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
  if (_paused) Layout();  // the window may be resized while it shows
}

void PauseMenu::Show(bool shown) {
  dim->SetEnabled(shown);
  card->SetEnabled(shown);
  resumeButton->SetEnabled(shown);
  quitButton->SetEnabled(shown);
}

void PauseMenu::Layout() {
  const float s = std::min(static_cast<float>(platform::Screen::width()) / ReferenceWidth,
                           static_cast<float>(platform::Screen::height()) / ReferenceHeight);
  const auto place = [s](platform::ui::Image& image, platform::Vector2 authored) {
    image.position = authored * s;
    image.transform().SetLocalScale({s, s, 1});
  };
  place(*card, _cardPosition);
  place(*resumeButton, _resumePosition);
  place(*quitButton, _quitPosition);
}
