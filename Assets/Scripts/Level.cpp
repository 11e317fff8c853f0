/*
 * Plays one level from spawn to end. ManualStart creates the fighters, gathers the camera fades
 * and starts the camera routine; after that Main calls ManualFixedUpdate on physics ticks and
 * ManualUpdate on frames. Each tick moves the fighters first and then turns a death or a spent
 * clock into the end flags that Main's level sequence waits on. The flags are only ever raised,
 * and the fighters go on being ticked after the end until Main deactivates the level.
 */
#include "Assets/Scripts/Level.h"

#include <algorithm>
#include <limits>

#include "Assets/Scripts/Ground.h"
#include "Assets/Scripts/Katana.h"
#include "Assets/Scripts/LevelTable.h"
#include "Assets/Scripts/Main.h"
#include "Assets/Scripts/Ragdoll.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/assets/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

void Level::VisitFields(platform::FieldVisitor& v) {
  v("startVirtualCamera", startVirtualCamera);
  v("battleVirtualCamera", battleVirtualCamera);
  v("failedVirtualCamera", failedVirtualCamera);
  v("stalemateSeconds", stalemateSeconds, 0.0f, 86400.0f);
  v("enemyRagdollPrefab", enemyRagdollPrefab);
  v("enemyKatanaPrefab", enemyKatanaPrefab);
}

namespace {

// A fighter body at the marker's world pose, under the marker; a katana under the level.
template <class Controller>
bool SpawnFighter(Controller& marker, const std::shared_ptr<platform::Template>& body,
                  const std::shared_ptr<platform::Template>& katana, platform::Transform& level, Ragdoll*& ragdoll,
                  Katana*& blade) {
  platform::Transform& at = marker.transform();
  ragdoll = body ? platform::InstantiateAs<Ragdoll>(*body, at.Position(), at.Rotation(), at) : nullptr;
  blade = katana ? platform::InstantiateAs<Katana>(*katana, level) : nullptr;
  return ragdoll && blade;
}

}  // namespace

void Level::ManualStart(Main* main) {
  _main = main;
  Spawn(*main->LevelTable());

  _alphaChangers.clear();
  // Searched after Spawn, so fades carried by the newly created bodies and katanas are found along
  // with the level's own.
  for (AlphaChangerByCamera* changer : object().GetComponentsInChildren<AlphaChangerByCamera>()) {
    _alphaChangers.emplace_back(changer);
    changer->ManualStart(main->VirtualCameraManager());
  }

  StartRoutine(CoStart());
}

void Level::Spawn(const LevelTable& table) {
  if (Ground* ground = GetComponentInChildren<Ground>()) ground->ManualStart();

  _player = GetComponentInChildren<Player>();
  if (_player) {
    Ragdoll* ragdoll = nullptr;
    Katana* katana = nullptr;
    if (SpawnFighter(*_player, table.PlayerRagdollPrefab(), table.KatanaPrefab(), transform(), ragdoll, katana))
      _player->ManualStart(ragdoll, table.PlayerRagdollSetting(), katana);
    else
      _player.Reset();  // logged by the instantiation; the level plays on without that fighter
  }
  _enemy = GetComponentInChildren<Enemy>();
  if (_enemy) {
    Ragdoll* ragdoll = nullptr;
    Katana* katana = nullptr;
    // Body and katana fall back to the table separately, so a level may replace just one of them;
    // the ragdoll setting comes from the table either way.
    const auto& body = enemyRagdollPrefab ? enemyRagdollPrefab : table.EnemyRagdollPrefab();
    const auto& blade = enemyKatanaPrefab ? enemyKatanaPrefab : table.KatanaPrefab();
    // The player is spawned first because the enemy is handed it here, as null when the level has
    // no player or its spawn failed.
    if (SpawnFighter(*_enemy, body, blade, transform(), ragdoll, katana))
      _enemy->ManualStart(ragdoll, table.EnemyRagdollSetting(), katana, _player.Get());
    else
      _enemy.Reset();
  }
}

platform::Routine Level::CoStart() {
  // Main starts the camera manager only after ManualStart has returned; waiting a frame puts the
  // priority change after that.
  co_await platform::NextFrame();
  if (battleVirtualCamera) battleVirtualCamera->SetPriority(10);
}

void Level::ManualFixedUpdate(float deltaTime, bool pointerDown, platform::Vector2 pointer) {
  if (_player) {
    _player->ManualFixedUpdate(deltaTime, pointerDown, pointer);
    if (_player->IsDead()) {
      _end = true;
      failedVirtualCamera->SetPriority(1000);
    }
  }
  if (_enemy) {
    _enemy->ManualFixedUpdate(deltaTime);
    if (_enemy->IsDead()) {
      _end = true;
      // If both fighters are dead in the same tick, this still marks the level cleared, and Main
      // then takes the clear path.
      _cleared = true;
    }
  }
  // Checked after both deaths, so a death in the last tick wins over the time limit. A timeout
  // leaves _cleared false, which makes Main replay the level.
  if (!_end && stalemateSeconds > 0) {
    _playedSeconds += deltaTime;
    if (_playedSeconds >= stalemateSeconds) {
      _end = true;
      _timedOut = true;
      platform::Log::Info("stalemate: nobody fell in " + std::to_string(static_cast<int>(stalemateSeconds)) +
                          " s, the level is played again");
    }
  }
}

float Level::StalemateSecondsLeft() const {
  if (stalemateSeconds <= 0) return std::numeric_limits<float>::infinity();
  // The last tick can overshoot: with a limit of 1 s and ticks of 0.4 s, the third brings the
  // clock to 1.2 s, and this gives 0 rather than -0.2.
  return std::max(0.0f, stalemateSeconds - _playedSeconds);
}

void Level::ManualUpdate(float deltaTime) {
  if (_player) _player->ManualUpdate(deltaTime);
  for (const auto& changer : _alphaChangers)
    if (changer) changer->ManualUpdate();
}

void Level::ForceClear() {
  _end = true;
  _cleared = true;
}
