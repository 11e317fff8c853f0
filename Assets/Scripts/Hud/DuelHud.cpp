/*
 * Builds and refreshes the duel's overlay: the level number, two health bars and the notes for
 * unsaved progress and sound. OnStart creates the objects once, and OnLateFrame then reads Main,
 * finds both fighters and lays everything out again, so a change of screen size is followed on the
 * next frame. Bars, level number and sound note hide while Main's sequence is idle. UpdateBar and
 * UpdateSoundNote keep their own state between frames to ease the bars and time the note.
 */
#include "Assets/Scripts/Hud/DuelHud.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Assets/Scripts/Hud/HealthColor.h"
#include "Assets/Scripts/Hud/HudScale.h"
#include "Assets/Scripts/Main.h"
#include "Assets/Scripts/Ragdoll.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace {

// Layout in 540 × 960 pixels (times HudScale()).
constexpr float Margin = 22, LevelTop = 44, LevelHeight = 40;
// BarTop is the bar's middle, because the pivot's y is 0.5: the bar spans 108 to 128 below the top
// edge. The inset leaves 214 × 14 for the fill.
constexpr float LabelTop = 92, LabelHeight = 22, BarTop = 118, BarWidth = 220, BarHeight = 20, Inset = 3;
constexpr float NoteTop = 160, NoteHeight = 24, SoundTop = 222;

platform::ui::Image& MakeImage(platform::Scene& scene, platform::Transform& parent, const char* name,
                               platform::Color color) {
  auto& image = scene.CreateObject(name, &parent).AddComponent<platform::ui::Image>();
  // Keeps the bars out of pointer hits, so a stroke may begin on or cross them.
  image.raycastTarget = false;
  image.color = color;
  image.sortingOrder = HudSortingOrder;
  return image;
}

}  // namespace

void DuelHud::VisitFields(platform::FieldVisitor& v) { v("main", main); }

void DuelHud::OnStart() {
  auto& level = scene().CreateObject("Level", &transform()).AddComponent<HudText>();
  level.anchor = {0.5f, 1};
  _level = &level;
  auto& note = scene().CreateObject("Unsaved", &transform()).AddComponent<HudText>();
  note.anchor = {0.5f, 1};
  note.text = UnsavedText;
  note.color = {1, 0.55f, 0.45f, 1};
  note.SetVisible(false);
  _unsaved = &note;
  auto& sound = scene().CreateObject("Sound", &transform()).AddComponent<HudText>();
  sound.anchor = {0.5f, 1};
  sound.SetVisible(false);
  _sound = &sound;
  MakeBar(_player, "YOU", 0);
  MakeBar(_enemy, "ENEMY", 1);
}

// `side` is 0 for left and 1 for right, and serves directly as anchor, pivot and text alignment.
void DuelHud::MakeBar(Bar& bar, const char* name, float side) {
  platform::SceneObject& o = scene().CreateObject(name, &transform());
  // Made in drawing order, back, loss, fill: the three share one sorting order, so the later ones
  // must lie on top.
  bar.back = &MakeImage(scene(), o.transform(), "Back", {0.05f, 0.06f, 0.08f, 0.55f});
  bar.loss = &MakeImage(scene(), o.transform(), "Loss", {1, 0.93f, 0.8f, 0.85f});
  bar.front = &MakeImage(scene(), o.transform(), "Fill", HealthColor(1));
  auto& label = o.AddComponent<HudText>();
  label.text = name;
  label.anchor = {side, 1};
  label.alignment = side;
  bar.label = &label;
  for (platform::ui::Image* image : {bar.back.Get(), bar.loss.Get(), bar.front.Get()}) {
    image->anchor = {side, 1};
    image->pivot = {side, 0.5f};  // each bar shrinks towards the screen's edge
  }
}

void DuelHud::UpdateBar(Bar& bar, const Ragdoll* body, float side, float deltaTime, bool visible) {
  const float k = HudScale();
  const float hp = body ? std::clamp(body->HpRatio(), 0.0f, 1.0f) : 0.0f;
  // A new fighter takes its value at once, so the bar does not sweep over from the last one's.
  if (body != bar.fighter) {
    bar.fighter = body;
    bar.fill = bar.lost = hp;
  }
  // Exponential easing, whose pace does not depend on the frame rate. With FillSpeed * deltaTime =
  // 0.1 it closes about 9.5 % of the gap: from 1 towards 0.6, the first frame gives about 0.962.
  bar.fill += (hp - bar.fill) * (1 - platform::Mathf::Exp(-FillSpeed * deltaTime));
  // The loss strip trails the eased fill, not hp itself, and is never shorter than it: if the fill
  // rises to 0.5 while the strip is at 0.45, the strip jumps to 0.5.
  bar.lost = std::max(bar.fill, bar.lost + (bar.fill - bar.lost) * (1 - platform::Mathf::Exp(-LossSpeed * deltaTime)));
  // Offsets turn negative on the right, so both bars are inset from their own edge of the screen.
  const float x = (side == 0 ? Margin : -Margin) * k, inner = (side == 0 ? Inset : -Inset) * k;
  bar.back->position = {x, -BarTop * k};
  bar.back->size = {BarWidth * k, BarHeight * k};
  const float full = (BarWidth - 2 * Inset) * k, height = (BarHeight - 2 * Inset) * k;
  bar.loss->position = bar.front->position = {x + inner, -BarTop * k};
  // At a scale of 1 the full width is 214, so a share of 0.5 is 107 wide.
  bar.loss->size = {full * bar.lost, height};
  bar.front->size = {full * bar.fill, height};
  bar.front->color = HealthColor(bar.fill);
  bar.label->position = {x, -LabelTop * k};
  bar.label->height = LabelHeight * k;
  for (platform::ui::Image* image : {bar.back.Get(), bar.loss.Get(), bar.front.Get()}) image->SetEnabled(visible);
  bar.label->SetVisible(visible);
}

void DuelHud::UpdateSoundNote(bool visible) {
  const GameAudio* audio = main ? main->gameAudio.Get() : nullptr;
  // -1 stands for no audio to ask, apart from 0 (sound on) and 1 (muted).
  const int muted = audio ? static_cast<int>(audio->Muted()) : -1;
  // Both readings must be known, so the mute restored at start-up is taken in silently and only a
  // later switch shows the note.
  if (muted >= 0 && _seenMuted >= 0 && muted != _seenMuted) {
    _sound->SetText(muted ? "SOUND OFF" : "SOUND ON");
    _soundLeft = SoundNoteSeconds;
  }
  // Updated even while paused, so a switch made on the pause card is not announced after it
  // closes.
  _seenMuted = muted;
  const bool running = platform::Time::timeScale() > 0;
  // The pause card ends the note: its button says the same, and a note should not outlive it.
  _soundLeft = running ? std::max(0.0f, _soundLeft - platform::Time::unscaledDeltaTime()) : 0;
  const float k = HudScale();
  _sound->position = {0, -SoundTop * k};
  _sound->height = NoteHeight * k;
  _sound->SetVisible(visible && _soundLeft > 0);
}

void DuelHud::OnLateFrame() {
  Level* level = main ? main->CurrentLevel() : nullptr;
  const bool visible = level && main->SequencePhase() != Main::Phase::Idle;
  // The text is rebuilt only when the index changes. Indices count from 0, so index 0 reads LEVEL
  // 1.
  if (main && main->LevelIndex() != _shownIndex) {
    _shownIndex = main->LevelIndex();
    _level->SetText("LEVEL " + std::to_string(static_cast<long long>(_shownIndex) + 1));  // no overflow at the highest index
  }
  const float k = HudScale();
  _level->position = {0, -LevelTop * k};
  _level->height = LevelHeight * k;
  _level->SetVisible(visible);
  _unsaved->position = {0, -NoteTop * k};
  _unsaved->height = NoteHeight * k;
  // Does not depend on `visible`, so the warning also shows while the sequence is idle.
  _unsaved->SetVisible(main && main->ProgressUnsaved());
  UpdateSoundNote(visible);
  const Player* player = level ? level->GetPlayer() : nullptr;
  const Enemy* enemy = level ? level->GetEnemy() : nullptr;
  const Ragdoll* playerBody = player ? player->Ragdoll() : nullptr;
  const Ragdoll* enemyBody = enemy ? enemy->object().GetComponentInChildren<Ragdoll>() : nullptr;
  const float dt = platform::Time::deltaTime();
  // Called even without a body: the bar is hidden and its fighter cleared, so the next fighter's
  // value is again taken at once.
  UpdateBar(_player, playerBody, 0, dt, visible && playerBody);
  UpdateBar(_enemy, enemyBody, 1, dt, visible && enemyBody);
}
