#pragma once
// The real game scene (Scene.json) with the real fighters and levels, driven frame by frame in
// the player loop's order, for game-flow tests. The asset root is a temporary folder that holds a
// copy of the source tree's assets and the fixture levels a test writes; preferences live there too.
// The analytics reporter forwards level events to a recording browser wrapper, so a test can see
// every level start, end and loop with the scaled time it came at.
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Assets/Scripts/Boot/RegisterFlow.h"
#include "Assets/Scripts/DuelPhysics.h"
#include "Assets/Scripts/Main.h"
#include "Assets/Scripts/RegisterFighters.h"
#include "HyperCasual/CpiTest/Scripts/RegisterAnalytics.h"
#include "HyperCasual/CpiTest/Web/Scripts/WebglCpiTestKit.h"
#include "HyperCasual/Scripts/SoundComponents.h"
#include "platform/app/Run.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Instantiate.h"
#include "platform/audio/AudioAssets.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/RegisterInput.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/RegisterRender.h"
#include "platform/scene/Scene.h"

// A test's way to dereference: a missing object fails the test instead of crashing it.
template <class T>
T& Must(T* p) {
  if (!p) throw std::runtime_error("expected an object, found none");
  return *p;
}

struct LevelEvent {
  std::string what;  // "start", "end", "loop"
  double time;       // Time::time() when it came
};

class RecordingBrowserAnalytics : public Morup::HyperCasual::BrowserAnalyticsWrapper {
 public:
  explicit RecordingBrowserAnalytics(std::vector<LevelEvent>& log) : log_(log) {}
  void OnLevelStart() override { log_.push_back({"start", platform::Time::time()}); }
  void OnLevelEnd() override { log_.push_back({"end", platform::Time::time()}); }
  void OnLevelLoop() override { log_.push_back({"loop", platform::Time::time()}); }

 private:
  std::vector<LevelEvent>& log_;
};

class FlowWorld {
 public:
  static constexpr double kFrame = 1.0 / 50;  // one physics tick per frame

  static std::filesystem::path MakeRoot() {
    namespace fs = std::filesystem;
    static int counter = 0;
    fs::path root = fs::temp_directory_path() / ("bamboo-flow-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(counter++));
    fs::remove_all(root);
    fs::create_directories(root / "Levels");
    const fs::path src = BAMBOO_ASSET_ROOT;
    // Copies, not links: the database refuses links that lead out of its root.
    for (const auto& entry : fs::directory_iterator(src))
      if (entry.path().filename() != "Levels") fs::copy(entry.path(), root / entry.path().filename(), fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(src / "Levels"))
      fs::copy(entry.path(), root / "Levels" / entry.path().filename(), fs::copy_options::recursive);
    return root;
  }

  // `names`: the level table's names (empty: as authored); `storedIndex` < 0: nothing stored.
  explicit FlowWorld(std::vector<std::string> names = {}, int storedIndex = -1,
                     const std::vector<std::pair<std::string, std::string>>& extraLevels = {}) {
    static const bool registered = [] {
      platform::RegisterPlatformServices();
      RegisterGameComponents();
      return true;
    }();
    (void)registered;
    root = MakeRoot();
    for (const auto& [name, json] : extraLevels) std::ofstream(root / "Levels" / (name + ".json")) << json;
    platform::AssetDatabase::SetRoot(root);
    platform::Preferences::Open(root / "data");
    platform::Preferences::DeleteAll();
    if (storedIndex >= 0) platform::Preferences::SetInt(Main::LevelIndexKey, storedIndex);
    platform::TimeControl::Reset();
    platform::Screen::Reset();
    platform::Time::SetFixedDeltaTime(0.02f);
    platform::Random::InitState(7);
    platform::PhysicsWorld::Of(scene).Settings() = DuelPhysicsSettings();

    auto sceneTemplate = platform::AssetDatabase::Load<platform::Template>("Scene");
    if (!sceneTemplate) return;
    main = platform::InstantiateAs<Main>(scene, *sceneTemplate);
    if (!main) return;
    if (!names.empty()) {
      auto table = std::make_shared<LevelTable>(*main->levelTable);
      table->levelNames = std::move(names);
      main->levelTable = table;
    }
    auto* analytics = main->cpiTestKit.Get();
    auto& web = analytics->object().AddComponent<Morup::HyperCasual::WebglCpiTestKit>(
        std::make_unique<RecordingBrowserAnalytics>(events));
    analytics->webglCpiTestKit = &web;
    main->SetLevelEndedListener([this](const Main::LevelOutcome& o) { outcomes.push_back(o); });
  }
  ~FlowWorld() {
    platform::AssetDatabase::Clear();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // One frame in the player loop's order, with `ticks` physics ticks; `betweenTicks(i)` runs
  // before tick i (a test's way to act inside a frame).
  template <class Fn>
  void Frame(int ticks, Fn betweenTicks) {
    platform::TimeControl::BeginFrame(kFrame * ticks);
    scene.RunPendingStarts();
    for (int i = 0; i < ticks; ++i) {
      betweenTicks(i);
      scene.PhysicsTick();
    }
    scene.FrameTick();
    scene.ResumeRoutines();
    scene.LateFrame();
    scene.EndOfFrame();
    platform::AssetDatabase::Update();
  }
  void Frame(int ticks = 1) {
    Frame(ticks, [](int) {});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until `pred` holds (at most `limit`); false when it never did.
  template <class Pred>
  bool RunUntil(Pred pred, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }

  Main& M() const { return Must(main); }
  Level* level() const { return M().CurrentLevel(); }
  Level& L() const { return Must(level()); }
  std::string LevelName() const { return level() ? L().object().Name() : ""; }
  static void KillHead(Ragdoll& body) { Must(body.SegmentAt(2)).TakeDamage({}, {1000, 0, 0}, {1, 0, 0}); }
  Ragdoll& PlayerBody() const { return Must(Must(L().GetPlayer()).Ragdoll()); }
  Ragdoll& EnemyBody() const { return Must(Must(L().GetEnemy()).object().GetComponentInChildren<Ragdoll>()); }
  VirtualCameraManager& Cameras() const { return Must(M().VirtualCameraManager()); }
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& e : events) n += e.what == what;
    return n;
  }
  long long Steps() { return platform::PhysicsWorld::Of(scene).StepCount(); }

  std::filesystem::path root;
  platform::Scene scene;
  Main* main = nullptr;
  std::vector<LevelEvent> events;
  std::vector<Main::LevelOutcome> outcomes;
};
