#pragma once
#include "Assets/Scripts/Hud/HudText.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Main;
class Ragdoll;

// The duel's heads-up display: the level number at the top ("LEVEL n", the saved index + 1, so it
// keeps counting when the table wraps) and a health bar for each fighter under it, the player's on
// the left and the enemy's on the right. A bar shows its fighter's head hit points (the head
// decides death): the fill follows them within a few frames, a pale band behind it shows the
// recent loss and drains slowly. Shown while a level is in play or ending; reads Main, writes
// only its own images. Under the bars, "PROGRESS NOT SAVED" while Main could not store the last
// clear (a read-only or full data folder), until a later clear is stored. For SoundNoteSeconds
// after the sound is switched off or on during play (the M key: away from the pause card, whose
// button shows it, nothing else would), "SOUND OFF" or "SOUND ON" below that.
class DuelHud : public platform::Component {
 public:
  static constexpr const char* kTypeName = "DuelHud";
  // Rates, per second, at which the fill and the loss band close on the hit points.
  static constexpr float FillSpeed = 14;
  static constexpr float LossSpeed = 2.5f;

  // Editor-set fields.
  platform::Ref<Main> main;
  void VisitFields(platform::FieldVisitor& v) override;

  // The fraction 0..1 each bar's fill shows now.
  float PlayerFill() const { return _player.fill; }
  float EnemyFill() const { return _enemy.fill; }
  const HudText* LevelLabel() const { return _level.Get(); }
  const HudText* UnsavedNote() const { return _unsaved.Get(); }
  static constexpr const char* UnsavedText = "PROGRESS NOT SAVED";
  const HudText* SoundNote() const { return _sound.Get(); }
  static constexpr float SoundNoteSeconds = 1.5f;  // real time

 protected:
  void OnStart() override;
  void OnLateFrame() override;

 private:
  struct Bar {
    platform::Ref<HudText> label;
    platform::Ref<platform::ui::Image> back, loss, front;
    float fill = 1, lost = 1;
    const void* fighter = nullptr;  // identity only: a new fighter starts full, with no band
  };
  void MakeBar(Bar& bar, const char* name, float side);
  void UpdateBar(Bar& bar, const Ragdoll* body, float side, float deltaTime, bool visible);
  void UpdateSoundNote(bool visible);

  platform::Ref<HudText> _level;
  platform::Ref<HudText> _unsaved;
  platform::Ref<HudText> _sound;
  int _seenMuted = -1;      // -1: no sound switch seen yet
  float _soundLeft = 0;     // seconds the sound note still shows
  int _shownIndex = -1;
  Bar _player, _enemy;
};
