#include "Assets/Scripts/Main.h"

#include <limits>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

using platform::Time;

void Main::VisitFields(platform::FieldVisitor& v) {
  v("levelTable", levelTable);
  v("levelComplete", levelComplete);
  v("inputHandler", inputHandler);
  v("cpiTestKit", cpiTestKit);
  v("soundManager", soundManager);
  v("volumeManager", volumeManager);
  v("gameAudio", gameAudio);
}

int Main::TargetFrameRateFor(platform::RefreshRate rate) {
  if (rate.denominator == 0) return DefaultTargetFrameRate;
  const double value = static_cast<double>(rate.numerator) / static_cast<double>(rate.denominator);
  return platform::Mathf::RoundToInt(static_cast<float>(value));
}

void Main::OnStart() {
  platform::Screen::SetTargetFrameRate(TargetFrameRateFor(platform::Screen::currentRefreshRate()));
  // Another game on the same data folder may store its clears meanwhile: neither lowers the other's.
  platform::Preferences::KeepHigher(LevelIndexKey);
  _levelIndex = SavedLevelIndex();
  _mainCamera = platform::Camera::Main(scene());
  _virtualCameraManager = GetComponentInChildren<::VirtualCameraManager>();
  soundManager->ManualStart();
  if (gameAudio) gameAudio->ManualStart(*soundManager);
}

int Main::SavedLevelIndex() {
  using platform::Preferences;
  if (!Preferences::HasKey(LevelIndexKey)) return 0;
  const int sentinel = -1;  // no index reads as this: it is refused below like any negative one
  const int stored = Preferences::GetInt(LevelIndexKey, sentinel);
  if (stored >= 0) return stored;
  // A hand-edited or damaged file must not keep the game from starting. The store is left as
  // it is: the next clear writes a good index over it.
  const std::string value = Preferences::ValueText(LevelIndexKey);
  const bool integer = value == std::to_string(stored);
  platform::Log::Warning(std::string("saved \"") + LevelIndexKey + "\" " + value +
                         (integer ? " is below 0" : " is not an integer") + ": playing from the first level (0)");
  return 0;
}

void Main::OnFrame() {
  if (!_coLevelRunning) {
    _coLevelRunning = true;
    StartRoutine(CoLevel());
  }
  const float deltaTime = Time::deltaTime();
  if (_level && _level->object().ActiveInHierarchy()) {
    _level->ManualUpdate(deltaTime);
    _virtualCameraManager->ManualUpdate(deltaTime);
  }
  soundManager->ManualUpdate(deltaTime);
  volumeManager->ManualUpdate(deltaTime);
}

void Main::OnPhysicsTick() {
  const float deltaTime = Time::fixedDeltaTime();
  if (!_level || !_level->object().ActiveInHierarchy()) return;
  Morup::FullScreenInputHandler::IPointer& pointer = inputHandler->MainPointer();
  bool down = pointer.Down();
  const platform::Vector2 position = pointer.NormalizedScreenPosition();
  // A stroke still going on from the last level does not swing the new fighter: it would cut
  // into the enemy in the opening view. Only a press made after the load counts.
  if (_strokeFromLastLevel && !down) _strokeFromLastLevel = false;
  if (_strokeFromLastLevel) down = false;
  _level->ManualFixedUpdate(deltaTime, down, position);
  platform::PhysicsWorld::Of(scene()).Simulate(deltaTime);
}

bool Main::StorePendingClear() {
  if (!_clearPending) return true;
  _clearPending = false;
  if (_levelIndex == std::numeric_limits<int>::max()) {
    // One more would overflow: start over from the first level, as the table does at its end.
    platform::Log::Warning(std::string("saved \"") + LevelIndexKey + "\" " + std::to_string(_levelIndex) +
                           " cannot go higher: playing from the first level (0)");
    _levelIndex = 0;
  } else {
    _levelIndex += 1;
  }
  _progressUnsaved = !platform::Preferences::SetInt(LevelIndexKey, _levelIndex);
  return !_progressUnsaved;
}

void Main::OnDestroy() {
  // The program is ending (or the scene goes) inside a clear's wait: the clear is kept.
  StorePendingClear();
}

void Main::OnPointerDown(const platform::PointerEventData& eventData) { inputHandler->OnPointerDown(eventData); }
void Main::OnPointerUp(const platform::PointerEventData& eventData) { inputHandler->OnPointerUp(eventData); }

platform::Routine Main::CoLevel() {
  _phase = Phase::Idle;
  LoadLevel();
  if (!_level) {
    // The table logged why. Retrying every frame would only repeat the error: the sequence stays
    // stopped (_coLevelRunning stays set) and the scene keeps its sound and screen updates.
    platform::Log::Error("the level sequence has stopped: no level for saved index " + std::to_string(_levelIndex));
    _levelSequenceStopped = true;
    co_return;
  }
  // The awaited conditions capture plain pointers only: GCC 12 destroys a by-value capture of a
  // co_await temporary a second time when the routine is destroyed at a later wait.
  const std::shared_ptr<platform::AsyncOperation> release = platform::AssetDatabase::ReleaseUnused();
  const platform::AsyncOperation* releasing = release.get();
  _phase = Phase::Playing;
  co_await platform::Until([releasing] { return releasing->IsDone(); });
  co_await platform::Until([this] { return !_level || _level->End(); });
  if (!_level) {
    // Destroyed from outside its own ending: nothing to decide, so the next frame loads the level
    // for the same index again.
    platform::Log::Warning("the level at saved index " + std::to_string(_levelIndex) +
                           " was destroyed before it ended; loading it again");
    _phase = Phase::Idle;
    _coLevelRunning = false;
    co_return;
  }

  const bool cleared = _level->Cleared();
  _phase = cleared ? Phase::ClearedWait : Phase::FailedWait;
  ReportLevelEnded();
  if (cleared) {
    levelComplete->Show();
    if (gameAudio) gameAudio->LevelCleared();
    cpiTestKit->OnLevelEnd(_levelIndex == levelTable->LevelCount() - 1);
    _clearPending = true;
    co_await platform::Seconds(ClearedWaitSeconds);
    if (StorePendingClear()) {
      if (_onLevelIndexStored) _onLevelIndexStored(_levelIndex);
    } else if (_onLevelIndexNotStored) {
      _onLevelIndexNotStored(_levelIndex);
    }
  } else {
    co_await platform::Seconds(FailedWaitSeconds);
  }
  _phase = Phase::Idle;
  _coLevelRunning = false;
}

void Main::LoadLevel() {
  levelComplete->Hide();
  if (_level) {
    _level->object().SetActive(false);
    scene().Destroy(_level->object());
  }
  _level.Reset();

  if (Level* placed = GetComponentInChildren<Level>()) {
    _level = placed;
    platform::Log::Warning("シーンに置いてあるレベルを使います。Resourcesからロードしません。");
  } else {
    const int count = levelTable->LevelCount();
    if (count <= 0) {
      platform::Log::Error(levelTable->FileName() + ": /levelNames: the table holds no level");
      return;
    }
    _level = levelTable->Load(_levelIndex % count, transform());
  }
  if (!_level) return;
  _levelStartTime = Time::time();
  _strokeFromLastLevel = inputHandler->MainPointer().Down();
  _level->ManualStart(this);
  cpiTestKit->OnLevelStart();
  _virtualCameraManager->ManualStart(_mainCamera.Get(), _level.Get(), levelTable->CameraSetting());
  volumeManager->ManualStart();
}

void Main::ReportLevelEnded() {
  if (!_onLevelEnded) return;
  LevelOutcome outcome;
  outcome.levelIndex = _levelIndex;
  const int count = levelTable->LevelCount();
  if (count > 0) outcome.name = levelTable->LevelName(_levelIndex % count);
  outcome.cleared = _level->Cleared();
  outcome.seconds = Time::time() - _levelStartTime;
  outcome.playerHp = 1;
  outcome.enemyHp = 1;
  if (Player* player = _level->GetPlayer())
    if (Ragdoll* body = player->Ragdoll()) outcome.playerHp = body->HpRatio();
  if (Enemy* enemy = _level->GetEnemy())
    if (auto* body = enemy->object().GetComponentInChildren<Ragdoll>()) outcome.enemyHp = body->HpRatio();
  Ragdoll* loser = nullptr;
  if (Enemy* enemy = _level->GetEnemy(); outcome.cleared && enemy && enemy->IsDead())
    loser = enemy->object().GetComponentInChildren<Ragdoll>();
  else if (Player* player = _level->GetPlayer(); !outcome.cleared && player && player->IsDead())
    loser = player->Ragdoll();
  outcome.ending = outcome.cleared ? "forced" : "stalemate";  // a clear with the enemy alive: ForceClear
  if (RagdollPart* hip = loser ? loser->SegmentAt(0) : nullptr) {
    const float height = hip->transform().Position().y - loser->transform().Position().y;
    outcome.ending = height < loser->headKeepHeight / 3 ? "fall" : "headCut";
  }
  _onLevelEnded(outcome);
}
