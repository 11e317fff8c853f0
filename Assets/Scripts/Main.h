#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Assets/Scripts/GameAudio.h"
#include "Assets/Scripts/Level.h"
#include "Assets/Scripts/LevelTable.h"
#include "Assets/Scripts/VirtualCameraManager.h"
#include "Assets/Scripts/VolumeManager.h"
#include "HyperCasual/CpiTest/Scripts/CpiTestKit.h"
#include "HyperCasual/CpiTest/Scripts/FullScreenInputHandler.h"
#include "HyperCasual/CpiTest/Scripts/LevelComplete.h"
#include "HyperCasual/Scripts/SoundManager.h"
#include "platform/core/Screen.h"
#include "platform/input/PointerHandlers.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"

// The root object of the game scene and the only place where the platform's frame and physics
// ticks enter the game: it fixes the order of all work below them, and runs the endless level
// sequence (load the level for the saved index, wait for a death, then show the overlay and
// advance the saved index on a clear, or replay the same index on a failure).
// The physics world advances here and nowhere else, and not while no level is active.
class Main : public platform::Component, public platform::PointerDownHandler, public platform::PointerUpHandler {
 public:
  static constexpr const char* kTypeName = "Main";
  // Preference key of the saved level index.
  static constexpr const char* LevelIndexKey = "levelIndex";
  // Target frame rate when the display reports no refresh rate (a zero denominator).
  static constexpr int DefaultTargetFrameRate = 60;
  // Waits of the level sequence after a level ended, in seconds of scaled time.
  static constexpr float ClearedWaitSeconds = 3;
  static constexpr float FailedWaitSeconds = 2;

  // What the sequence saw when a level ended (for run reports; the game itself reads none of it).
  struct LevelOutcome {
    int levelIndex = 0;     // the saved index the level was played at (not wrapped)
    std::string name;       // its name in the table
    bool cleared = false;
    double seconds = 0;     // scaled time from the load to the frame that saw the end
    float playerHp = 0;     // head hit points ratio 0..1 (1 when the level has no such fighter)
    float enemyHp = 0;
    // What ended it: "headCut" (the loser's head was cut while it stood), "fall" (its head was
    // lost after it had gone down: its hip lay below a third of its head-hold height, the legs
    // cut away), "stalemate" (nobody died in the level's time limit), "forced" (ForceClear).
    std::string ending;
  };
  // Where the level sequence is, for what the screen shows (the HUD); the sequence decides from
  // the level's flags, never from this.
  enum class Phase { Idle, Playing, ClearedWait, FailedWait };
  using LevelEndedListener = std::function<void(const LevelOutcome&)>;
  using LevelIndexStoredListener = std::function<void(int levelIndex)>;

  // Editor-set fields, all required but gameAudio.
  std::shared_ptr<::LevelTable> levelTable;
  platform::Ref<Morup::HyperCasual::LevelComplete> levelComplete;
  platform::Ref<Morup::FullScreenInputHandler> inputHandler;
  platform::Ref<Morup::HyperCasual::CpiTestKit> cpiTestKit;
  platform::Ref<Morup::SoundManager> soundManager;
  platform::Ref<::VolumeManager> volumeManager;
  // Optional: the game's music, level-clear cue and mute (none: effects only).
  platform::Ref<::GameAudio> gameAudio;
  void VisitFields(platform::FieldVisitor& v) override;

  const ::LevelTable* LevelTable() const { return levelTable.get(); }
  ::VirtualCameraManager* VirtualCameraManager() const { return _virtualCameraManager.Get(); }
  // The current level, or nullptr.
  Level* CurrentLevel() const { return _level.Get(); }
  int LevelIndex() const { return _levelIndex; }
  bool LevelSequenceRunning() const { return _coLevelRunning; }
  Phase SequencePhase() const { return _phase; }
  // True once the sequence found no level to start (logged): it stays stopped for this run.
  bool LevelSequenceStopped() const { return _levelSequenceStopped; }

  // Told once per ended level, at the frame the sequence first sees it.
  void SetLevelEndedListener(LevelEndedListener listener) { _onLevelEnded = std::move(listener); }
  // Told once a clear's advanced index has been stored (preference writes are durable when they
  // return), with that index: from then on a crash can no longer lose the clear.
  void SetLevelIndexStoredListener(LevelIndexStoredListener listener) { _onLevelIndexStored = std::move(listener); }
  // Told instead when that store failed (logged by the store): the clear holds for this run only.
  void SetLevelIndexNotStoredListener(LevelIndexStoredListener listener) { _onLevelIndexNotStored = std::move(listener); }

  // A cleared level's advanced index is stored after the overlay's wait; this stores it at once if
  // that wait is still running (nothing otherwise). The program's end calls it through OnDestroy,
  // so a clear is never lost by quitting during the overlay. False when the store's write failed
  // (logged by the store).
  bool StorePendingClear();
  bool ClearPending() const { return _clearPending; }
  // True from a clear whose index could not be stored (a read-only or full data folder) until a
  // later one is: the game plays on from the index it holds, and each clear tries the store again.
  bool ProgressUnsaved() const { return _progressUnsaved; }

  // numerator ÷ denominator in double, then float, rounded to the nearest integer with halves to
  // even (59.5 → 60, 60.5 → 60, 61.5 → 62); DefaultTargetFrameRate for a zero denominator.
  static int TargetFrameRateFor(platform::RefreshRate rate);

  void OnPointerDown(const platform::PointerEventData& eventData) override;
  void OnPointerUp(const platform::PointerEventData& eventData) override;

 protected:
  void OnStart() override;        // start-up
  void OnFrame() override;        // frame tick
  void OnPhysicsTick() override;  // physics tick
  void OnDestroy() override;

 private:
  platform::Routine CoLevel();
  // The stored index, or 0 (logged) when what is stored is no index: negative or not an integer.
  static int SavedLevelIndex();
  void LoadLevel();
  void ReportLevelEnded();

  platform::Ref<platform::Camera> _mainCamera;
  platform::Ref<Level> _level;
  int _levelIndex = 0;
  bool _coLevelRunning = false;
  bool _levelSequenceStopped = false;
  Phase _phase = Phase::Idle;
  bool _clearPending = false;         // in a clear's wait, its index not yet advanced and stored
  bool _progressUnsaved = false;      // a clear's store failed and no later one succeeded
  bool _strokeFromLastLevel = false;  // the pointer was held at the load and not lifted since
  platform::Ref<::VirtualCameraManager> _virtualCameraManager;
  double _levelStartTime = 0;
  LevelEndedListener _onLevelEnded;
  LevelIndexStoredListener _onLevelIndexStored;
  LevelIndexStoredListener _onLevelIndexNotStored;
};
