#pragma once
#include "platform/input/PointerHandlers.h"
#include "platform/render/ui/Button.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

// The pause card: a dimmed screen, a small "PAUSED" card and two buttons, resume and quit.
// While it shows the game's clock stands still (time scale 0), so no physics tick runs and no
// wait of the level sequence moves on; the dim layer takes every pointer, so nothing reaches
// the duel. Music keeps playing. The card is laid out for a 540 × 960 screen and scaled to the
// one it is on (the smaller of the two ratios), positions included.
class PauseMenu : public platform::Component, public platform::PointerDownHandler, public platform::PointerUpHandler {
 public:
  static constexpr const char* kTypeName = "PauseMenu";
  static constexpr float ReferenceWidth = 540, ReferenceHeight = 960;  // pixels

  // Editor-set fields, all required.
  platform::Ref<platform::ui::Image> dim;
  platform::Ref<platform::ui::Image> card;
  platform::Ref<platform::ui::Button> resumeButton;
  platform::Ref<platform::ui::Button> quitButton;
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

  bool _started = false;
  bool _paused = false;
  float _timeScaleBefore = 1;
  platform::Vector2 _cardPosition, _resumePosition, _quitPosition;  // as authored, at the reference size
};
