#pragma once
#include <string>

#include "platform/input/PointerHandlers.h"
#include "platform/render/ui/Button.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class GameAudio;

// The pause card: a dimmed screen, a small "PAUSED" card and its buttons: resume, sound (on or
// off, showing which: its sprite is the authored one while the sound is on, mutedSprite while it
// is muted, whatever muted it) and quit. Where the platform offers no way out (a browser page,
// Application::QuitOffered) there is no quit button: the card is drawn with shortCardSprite, one
// button row shorter, and the buttons move up with it. While the card shows the game's clock
// stands still (time scale 0), so no physics tick runs and no wait of the level sequence moves
// on; the dim layer takes every pointer, so nothing reaches the duel. Music keeps playing.
//
// While the game runs, a small pause button sits in the top right corner (a phone has no Esc or
// P key); it is hidden while the card shows. Everything is laid out for a 540 × 960 screen and
// scaled to the one it is on (the smaller of the two ratios), positions included; the pause
// button keeps its distance from the corner it is anchored to.
class PauseMenu : public platform::Component, public platform::PointerDownHandler, public platform::PointerUpHandler {
 public:
  static constexpr const char* kTypeName = "PauseMenu";
  static constexpr float ReferenceWidth = 540, ReferenceHeight = 960;  // pixels

  // Editor-set fields, all required.
  platform::Ref<platform::ui::Image> dim;
  platform::Ref<platform::ui::Image> card;
  platform::Ref<platform::ui::Button> resumeButton;
  platform::Ref<platform::ui::Button> muteButton;
  platform::Ref<platform::ui::Button> quitButton;
  platform::Ref<platform::ui::Button> pauseButton;
  platform::Ref<GameAudio> audio;
  std::string mutedSprite = "UI/ButtonSoundOff";
  std::string shortCardSprite = "UI/PauseCardShort";
  void VisitFields(platform::FieldVisitor& v) override;

  bool Paused() const { return _paused; }
  void Pause();   // nothing if already paused
  void Resume();  // nothing if not paused
  void Toggle() { _paused ? Resume() : Pause(); }

  // Presses on the card stop here: without this they would rise to Main and swing the sword.
  void OnPointerDown(const platform::PointerEventData&) override {}
  void OnPointerUp(const platform::PointerEventData&) override {}

 protected:
  void OnStart() override;
  void OnLateFrame() override;

 private:
  void EnsureStarted();  // reads the authored layout, wires the buttons, hides the card
  void Show(bool shown);
  void Layout();
  void ShowSoundState();

  bool _started = false;
  bool _paused = false;
  float _timeScaleBefore = 1;
  // As authored, at the reference size.
  platform::Vector2 _cardPosition, _cardSize, _resumePosition, _mutePosition, _quitPosition, _pausePosition;
  std::string _soundOnSprite, _fullCardSprite;
};
