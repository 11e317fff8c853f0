#pragma once
#include <array>

#include "Assets/Scripts/Hud/HudText.h"
#include "platform/core/Vector2.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Main;

// Teaches the stroke that wins: a glowing fingertip draws it over and over on the screen, from
// below the enemy's head up past it, then down across it, under two lines of text. It is up only
// while nobody has cleared a level yet (the saved index is still 0, so it never returns once a
// clear is stored) and the enemy is still in its opening idle, before its first attack; it goes
// the moment the level ends. Reads Main and the enemy, writes only its own images.
class FirstRunHint : public platform::Component {
 public:
  static constexpr const char* kTypeName = "FirstRunHint";
  // One demonstration: the upward flick, the downward cut, then a rest, in seconds.
  static constexpr float FlickSeconds = 0.55f, CutSeconds = 0.3f, RestSeconds = 0.9f;
  static constexpr int TrailDots = 5;

  // Editor-set fields.
  platform::Ref<Main> main;
  void VisitFields(platform::FieldVisitor& v) override;

  bool Showing() const { return _showing; }
  // Whether the hint belongs on screen: no clear stored yet, a level in play, its enemy idling.
  static bool Wanted(const Main& main);
  // The fingertip at `t` seconds into a demonstration, in pixels, for a head seen at `head` on a
  // w × h screen; false during the rest.
  static bool FingerAt(float t, platform::Vector2 head, float w, float h, platform::Vector2& out);

 protected:
  void OnStart() override;
  void OnLateFrame() override;

 private:
  // The enemy's head in screen pixels (the middle of the upper screen when it is not in view).
  platform::Vector2 EnemyHead() const;
  void Show(bool showing);

  bool _showing = false;
  float _time = 0;
  platform::Ref<platform::ui::Image> _plate;
  platform::Ref<HudText> _line1, _line2;
  std::array<platform::Ref<platform::ui::Image>, TrailDots> _dots;
};
