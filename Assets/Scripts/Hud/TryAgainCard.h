#pragma once
#include <string>

#include "platform/render/ui/Image.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Main;

// The failed level's moment: when the level sequence takes the failed path the "TRY AGAIN" card
// pops up over the fallen fighter (the "TIME UP" card instead when the level's time ran out with
// both standing); near the end of the failed wait the screen fades to dark, so
// the retry's new level appears from the dark rather than as a hard cut, and the dark lifts off
// it. Timing follows the sequence's own wait (Main::FailedWaitSeconds, scaled time); the sequence
// is not touched. Reads Main, writes only its own images.
class TryAgainCard : public platform::Component {
 public:
  static constexpr const char* kTypeName = "TryAgainCard";
  static constexpr float PopSpeed = 14;         // per second, the card's scale towards 1
  static constexpr float DarkenSeconds = 0.45f; // the fade to dark at the end of the failed wait
  static constexpr float LiftSeconds = 0.4f;    // the fade from dark over the retried level

  // Editor-set fields.
  platform::Ref<Main> main;
  void VisitFields(platform::FieldVisitor& v) override;

  static constexpr const char* TryAgainSprite = "UI/TryAgain";
  static constexpr const char* TimeUpSprite = "UI/TimeUp";

  bool CardShown() const { return _card && _card->Enabled(); }
  // The picture on the card (TryAgainSprite or TimeUpSprite).
  const std::string& CardSprite() const { return _card->sprite; }
  // Opacity of the dark over the picture, 0..1.
  float Darkness() const { return _darkness; }

 protected:
  void OnStart() override;
  void OnLateFrame() override;

 private:
  platform::Ref<platform::ui::Image> _card, _veil;
  float _failedSeconds = -1;  // into the failed wait; < 0 outside it
  float _darkness = 0;
};
