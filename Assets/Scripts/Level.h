#pragma once
#include <memory>
#include <vector>

#include "Assets/Scripts/AlphaChangerByCamera.h"
#include "Assets/Scripts/Enemy.h"
#include "Assets/Scripts/Player.h"
#include "Assets/Scripts/VirtualCamera.h"
#include "platform/assets/Asset.h"
#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"

class LevelTable;
class Main;

// The root of one level instance. Spawns both fighters at its Player and Enemy markers from the
// level table's templates, gives each its own katana (children of the level), drives them every
// tick and records a death in End and Cleared, which the level sequence reads once per frame.
// It raises the battle camera to 10 one frame after it starts and the failed camera to 1000 when
// the player dies. A template without Ground, Player or Enemy simply lacks that part.
class Level : public platform::Component {
 public:
  static constexpr const char* kTypeName = "Level";

  // Editor-set fields.
  platform::Ref<VirtualCamera> startVirtualCamera;   // the opening view; only a member like any other
  platform::Ref<VirtualCamera> battleVirtualCamera;  // optional
  platform::Ref<VirtualCamera> failedVirtualCamera;  // required when the level has a player
  // Seconds of physics ticks after which a level where nobody has died ends as failed (and so is
  // replayed): two fighters that can no longer reach each other, or have lost their blades, would
  // otherwise hold the game forever. 0: no limit.
  float stalemateSeconds = 0;
  // Optional: this level's own enemy fighter (its body's hit points, size and gains) and the
  // enemy's katana (its reach); none means the level table's, which the player always keeps.
  std::shared_ptr<platform::Template> enemyRagdollPrefab;  // root carries a Ragdoll
  std::shared_ptr<platform::Template> enemyKatanaPrefab;   // root carries a Katana
  void VisitFields(platform::FieldVisitor& v) override;

  // True once either fighter died (or ForceClear); never reset.
  bool End() const { return _end; }
  // True once the enemy died (or ForceClear); never reset.
  bool Cleared() const { return _cleared; }

  // Once per instance, by Main: spawns and starts everything.
  void ManualStart(Main* main);
  // ManualStart's spawning, on its own: readies the ground and spawns and starts both fighters
  // from `table`'s templates and settings at the active Player and Enemy markers (the enemy from
  // this level's own templates where it names them).
  void Spawn(const LevelTable& table);
  // Every physics tick. `pointer` is the main pointer in normalised screen units.
  void ManualFixedUpdate(float deltaTime, bool pointerDown, platform::Vector2 pointer);
  // Every frame tick: the player's frame work, then the distance fades in the order found.
  void ManualUpdate(float deltaTime);
  // Ends the level as cleared (a debugging aid).
  void ForceClear();

  // The stalemate clock: seconds of play counted so far, and how many are left before it ends the
  // level (infinity without a limit; 0 once it has run out).
  float PlayedSeconds() const { return _playedSeconds; }
  float StalemateSecondsLeft() const;
  // True when the level ended because its time ran out with both fighters standing.
  bool TimedOut() const { return _timedOut; }

  Player* GetPlayer() const { return _player.Get(); }
  Enemy* GetEnemy() const { return _enemy.Get(); }

 private:
  platform::Routine CoStart();

  bool _end = false;
  bool _cleared = false;
  bool _timedOut = false;
  float _playedSeconds = 0;
  Main* _main = nullptr;
  platform::Ref<Player> _player;
  platform::Ref<Enemy> _enemy;
  std::vector<platform::Ref<AlphaChangerByCamera>> _alphaChangers;
};
