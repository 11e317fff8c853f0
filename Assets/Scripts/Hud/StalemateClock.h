#pragma once
#include <string>

#include "Assets/Scripts/Hud/HudText.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Main;

// The level's time limit, seen before it runs out: in the last ShownSeconds of a level's stalemate
// clock, while both fighters stand, a countdown ("0:15" .. "0:01") under the bars, amber, then red
// in the last five seconds. When the time is up the failed path shows the "TIME UP" card
// (TryAgainCard). Reads Main, writes only its own text.
class StalemateClock : public platform::Component {
 public:
  static constexpr const char* kTypeName = "StalemateClock";
  static constexpr float ShownSeconds = 15;

  // Editor-set fields.
  platform::Ref<Main> main;
  void VisitFields(platform::FieldVisitor& v) override;

  bool Showing() const { return _text && _text->Visible(); }
  const std::string& Text() const;
  // The countdown's text for a number of seconds left: whole seconds rounded up, "m:ss".
  static std::string Format(float secondsLeft);

 protected:
  void OnStart() override;
  void OnLateFrame() override;

 private:
  platform::Ref<HudText> _text;
};
