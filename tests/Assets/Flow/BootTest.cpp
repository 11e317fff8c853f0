#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Assets/Scripts/Hud/DuelHud.h"
#include "Assets/Scripts/Main.h"
#include "Assets/Scripts/PauseMenu.h"
#include "HyperCasual/CpiTest/Scripts/CpiTestKit.h"
#include "HyperCasual/CpiTest/Web/Scripts/WebglCpiTestKit.h"
#include "HyperCasual/Scripts/SoundManager.h"
#include "platform/app/Application.h"
#include "platform/app/Options.h"
#include "platform/app/PlayerLoop.h"
#include "platform/app/Run.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/JsonNesting.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/KeyEvents.h"
#include "platform/input/ScriptedPointerSource.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

class BootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareRun(options, game);  // as a run starts: seed, registrations, the shipped assets, the clock
    dir = fs::temp_directory_path() / ("bamboo-boot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Preferences::Open(dir);
    Preferences::DeleteAll();
    loop.AddEndOfFrameStep([] { AssetDatabase::Update(); });
  }
  void TearDown() override {
    KeyEvents::SetListener({});
    Application::SetFocusListener({});
    Time::SetTimeScale(1);
    AssetDatabase::SetRoot(BAMBOO_ASSET_ROOT);
    fs::remove_all(dir);
  }
  bool Boot() { return game.boot(context, error); }

  // A run on a scene of its own, set up as the fixture's is: asset loads finish at each frame's end.
  struct FreshRun {
    explicit FreshRun(const Options& o = {}) : options(o) { loop.AddEndOfFrameStep([] { AssetDatabase::Update(); }); }
    Options options;
    Scene scene;
    PlayerLoop loop{scene};
    RunReport report;
    ScriptedPointerSource script;
    RunContext context{options, scene, loop, report, script};
  };

  static inline const Game game = BambooGame();
  fs::path dir;
  Options options;
  ScriptedPointerSource script;
  Scene scene;
  PlayerLoop loop{scene};
  RunReport report;
  RunContext context{options, scene, loop, report, script};
  std::string error;
};

TEST_F(BootTest, TheDebugClearKeyActsOnlyWithTheDebugOption) {
  for (const bool debugKeys : {false, true}) {
    SCOPED_TRACE(debugKeys ? "--debug-keys" : "no option");
    FreshRun run;
    run.options.debugKeys = debugKeys;
    Preferences::DeleteAll();
    ASSERT_TRUE(game.boot(run.context, error)) << error;
    Main* main = run.scene.FindObjectOfType<Main>();
    ASSERT_NE(main, nullptr);
    run.loop.Frame(1.0 / 60);
    Level* level = main->CurrentLevel();
    ASSERT_NE(level, nullptr);
    KeyEvents::Report("X");
    EXPECT_FALSE(level->End());
    KeyEvents::Report("C");
    EXPECT_EQ(level->End(), debugKeys);
    if (!debugKeys) continue;
    EXPECT_TRUE(level->Cleared());
    for (int i = 0; i < 10; ++i) run.loop.Frame(1.0 / 60);
    EXPECT_EQ(run.report.cleared, 0);  // a clear counts once its new index is stored, after the wait
    for (int i = 0; i < 60 * Main::ClearedWaitSeconds; ++i) run.loop.Frame(1.0 / 60);
    EXPECT_EQ(run.report.cleared, 1);  // the run report saw the clear
    EXPECT_EQ(Preferences::GetInt(Main::LevelIndexKey), 1);
  }
}

TEST_F(BootTest, EscapeAndPPauseMMutesAndLosingFocusPauses) {
  ASSERT_TRUE(Boot()) << error;
  loop.Frame(1.0 / 60);
  PauseMenu* pause = scene.FindObjectOfType<PauseMenu>();
  GameAudio* audio = scene.FindObjectOfType<GameAudio>();
  ASSERT_NE(pause, nullptr);
  ASSERT_NE(audio, nullptr);
  for (const char* key : {"Escape", "P"}) {
    SCOPED_TRACE(key);
    KeyEvents::Report(key);
    EXPECT_TRUE(pause->Paused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    KeyEvents::Report(key);
    EXPECT_FALSE(pause->Paused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
  }
  KeyEvents::Report("M");
  EXPECT_TRUE(audio->Muted());
  EXPECT_EQ(Preferences::GetInt(GameAudio::MutedKey), 1);
  KeyEvents::Report("M");
  EXPECT_FALSE(audio->Muted());
  Application::ReportFocus(true);
  EXPECT_FALSE(pause->Paused());
  Application::ReportFocus(false);
  EXPECT_TRUE(pause->Paused());
  Application::ReportFocus(false);  // a second loss does not resume
  EXPECT_TRUE(pause->Paused());
  pause->Resume();
}

// The browser build reports to its page only through this link, so the shared scene must carry
// it; the debug buttons are wired but never shown.
TEST_F(BootTest, TheSceneHandsLevelsToTheBrowserVariantWithHiddenDebugButtons) {
  ASSERT_TRUE(Boot()) << error;
  auto* kit = scene.FindObjectOfType<Morup::HyperCasual::CpiTestKit>();
  ASSERT_NE(kit, nullptr);
  ASSERT_TRUE(kit->webglCpiTestKit);
  Morup::HyperCasual::WebglCpiTestKit& web = *kit->webglCpiTestKit;
  for (auto* button : {&web._debugLevelStartButton, &web._debugLevelEndButton, &web._debugLevelLoopButton,
                       &web._debugEngagementButton}) {
    ASSERT_TRUE(*button);
    EXPECT_EQ((*button)->ListenerCount(), 1);
    EXPECT_FALSE((*button)->object().ActiveInHierarchy());
  }
}

TEST_F(BootTest, AnUnloadableTableOrLevelIsABootError) {
  const fs::path assets = dir / "assets";
  fs::create_directories(assets / "Levels");
  for (const char* link : {"Prefabs", "Materials", "Sounds", "UI", "Volumes", "Scene.json"})
    fs::copy(fs::path(BAMBOO_ASSET_ROOT) / link, assets / link, fs::copy_options::recursive);
  std::ofstream(assets / "LevelTable.json") << R"({"levelNames": ["Level0", "Gone"], "katanaPrefab": "asset:Prefabs/Katana",
    "playerRagdollPrefab": "asset:Prefabs/Fighter", "enemyRagdollPrefab": "asset:Prefabs/Fighter"})";
  fs::copy(fs::path(BAMBOO_ASSET_ROOT) / "Levels" / "Level0.json", assets / "Levels" / "Level0.json");
  fs::copy(fs::path(BAMBOO_ASSET_ROOT) / "Levels" / "Materials", assets / "Levels" / "Materials", fs::copy_options::recursive);
  AssetDatabase::SetRoot(assets);
  EXPECT_FALSE(Boot());
  EXPECT_NE(error.find("LevelTable.json: /levelNames/1: "), std::string::npos) << error;
  EXPECT_NE(error.find("Levels/Gone"), std::string::npos) << error;
}

// Names that would lead out of the asset root are refused with the file, the field and the reason:
// in the data (level names, sound clip names) when it is read, so the run does not start; asked for
// by the code (a clip played by name) when it is loaded, logged, and the level plays on in silence.
TEST_F(BootTest, NamesLeavingTheAssetRootAreRefused) {
  const std::string shippedTable = [] {
    std::ifstream in(fs::path(BAMBOO_ASSET_ROOT) / "LevelTable.json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  // Real files where the names lead, so only the refusal can stop them.
  const std::string outside = (dir / "outside").string();
  fs::create_directories(dir / "outside");
  for (const fs::path& where : {dir / "outside", dir}) {
    std::ofstream(where / "x.json") << R"({"name": "Outside", "components": [{"type": "Level"}]})";
    fs::copy_file(fs::path(BAMBOO_ASSET_ROOT) / "Sounds" / "LevelClear.wav", where / "x.wav",
                  fs::copy_options::overwrite_existing);
  }
  struct Case {
    const char* what;
    std::string levelName;  // second in the table
    std::string dataClip;   // the clip of a sound player added to Level0 (empty: none)
    std::string codeClip;   // a clip the code plays once the level runs (empty: none)
    std::string logged;     // the error line expected
  };
  const std::string clipField = "Levels/Level0.json: /children/5/components/0/clipNames/0: ";
  const Case cases[] = {
      {"level name with ..", "../../x", "", "",
       "LevelTable.json: /levelNames/1: asset name \"../../x\" refused: escapes the asset root"},
      {"absolute level name", outside + "/x", "", "",
       "LevelTable.json: /levelNames/1: asset name \"" + outside + "/x\" refused: absolute path"},
      {"clip name in the data with ..", "Level1", "../../x", "",
       clipField + "asset name \"../../x\" refused: escapes the asset root"},
      {"absolute clip name in the data", "Level1", outside + "/x", "",
       clipField + "asset name \"" + outside + "/x\" refused: absolute path"},
      {"clip name from the code with ..", "Level1", "", "../x",
       "asset path \"Sounds/../x\" refused: escapes the asset root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path assets = dir / "assets";
    fs::remove_all(assets);
    fs::create_directories(assets / "Levels");
    for (const char* link : {"Prefabs", "Materials", "Sounds", "UI", "Volumes", "Scene.json"})
      fs::copy(fs::path(BAMBOO_ASSET_ROOT) / link, assets / link, fs::copy_options::recursive);
    for (const char* link : {"Level1.json", "Materials"})
      fs::copy(fs::path(BAMBOO_ASSET_ROOT) / "Levels" / link, assets / "Levels" / link, fs::copy_options::recursive);
    nlohmann::ordered_json table = nlohmann::ordered_json::parse(shippedTable);
    table["levelNames"] = {"Level0", c.levelName};
    std::ofstream(assets / "LevelTable.json") << table.dump(1);
    std::ifstream levelIn(fs::path(BAMBOO_ASSET_ROOT) / "Levels" / "Level0.json");
    nlohmann::ordered_json level = nlohmann::ordered_json::parse(levelIn);
    if (!c.dataClip.empty()) {
      ASSERT_EQ(level["children"].size(), 5u);  // the probe becomes /children/5
      level["children"].push_back(
          {{"name", "Probe"}, {"components", {{{"type", "SoundPlayer"}, {"clipNames", {c.dataClip}}}}}});
    }
    std::ofstream(assets / "Levels" / "Level0.json") << level.dump(1);
    AssetDatabase::SetRoot(assets);
    FreshRun run(options);
    error.clear();
    LogCapture log;
    const bool booted = game.boot(run.context, error);
    if (c.codeClip.empty()) {
      EXPECT_FALSE(booted);
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(log.CountContaining(LogLevel::Error, c.logged) + (error.find(c.logged) != std::string::npos), 1)
          << error;
      EXPECT_EQ(run.scene.FindObjectOfType<Level>(), nullptr);  // nothing started
      continue;
    }
    ASSERT_TRUE(booted) << error;
    Main* main = run.scene.FindObjectOfType<Main>();
    ASSERT_NE(main, nullptr);
    run.loop.Frame(1.0 / 60);
    ASSERT_NE(Morup::SoundManager::Instance(), nullptr);
    Morup::SoundManager::Instance()->PlaySe(c.codeClip, 0, false, true, 1, 0, false);
    for (int i = 0; i < 30; ++i) run.loop.Frame(1.0 / 60);
    EXPECT_EQ(log.Count(LogLevel::Error, c.logged), 1);
    EXPECT_EQ(log.Count(LogLevel::Exception, "can't load asset name=" + c.codeClip), 1);
    const Level* current = main->CurrentLevel();
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(current->End());
    EXPECT_TRUE(main->LevelSequenceRunning());
  }
}

// The pointer of the first component of type `type` in a template, depth first; "" when none.
std::string FindComponent(const nlohmann::ordered_json& node, const std::string& type, const std::string& at = "") {
  if (node.contains("components"))
    for (size_t i = 0; i < node["components"].size(); ++i)
      if (node["components"][i].value("type", "") == type) return at + "/components/" + std::to_string(i);
  if (node.contains("children"))
    for (size_t i = 0; i < node["children"].size(); ++i)
      if (std::string found = FindComponent(node["children"][i], type, at + "/children/" + std::to_string(i));
          !found.empty())
        return found;
  return "";
}

// The shipped data with one thing wrong does not start: the boot error names file, field and
// reason, where before a run would hang, crash or play a duel in which nobody is ever hurt.
TEST_F(BootTest, ShippedDataWithOneBadValueIsABootError) {
  struct Case {
    const char* file;
    const char* component;  // nullptr: `field` is a pointer from the file's root, or without one the
                            // whole file is replaced by `text` (or removed)
    const char* field;
    nlohmann::ordered_json value;
    const char* text;
    const char* expected;  // in the error; "%" stands for the component's pointer
  };
  const Case cases[] = {
      {"Levels/Level0.json", "CylinderCreator", "/segments", -5, nullptr,
       "Levels/Level0.json: %/segments: expected 3 .. 1024, got -5"},
      {"Levels/Level0.json", "Enemy", "/swingUpDuration", -0.5, nullptr,
       "Levels/Level0.json: %/swingUpDuration: expected 0 .. 3600, got -0.5"},
      {"Levels/Level0.json", "Level", "/stalemateSeconds", -1, nullptr,
       "Levels/Level0.json: %/stalemateSeconds: expected 0 .. 86400, got -1"},
      // The value as given, not rounded into the range it left.
      {"Levels/Level0.json", "CylinderCreator", "/radius", 10000.001, nullptr,
       "Levels/Level0.json: %/radius: expected 0 .. 10000, got 10000.001"},
      // A joint's motion is one of locked, limited and free; any other number played as free.
      {"Prefabs/Fighter.json", "ConfigurableJoint", "/angularX/motion", 3, nullptr,
       "Prefabs/Fighter.json: %/angularX/motion: expected 0 .. 2, got 3"},
      {"Prefabs/Fighter.json", "ConfigurableJoint", "/angularY/motion", 7, nullptr,
       "Prefabs/Fighter.json: %/angularY/motion: expected 0 .. 2, got 7"},
      {"Prefabs/Fighter.json", "ConfigurableJoint", "/angularZ/motion", -1, nullptr,
       "Prefabs/Fighter.json: %/angularZ/motion: expected 0 .. 2, got -1"},
      {"Prefabs/HitEffect.json", "ParticleEffect", "/lifetime", -1, nullptr,
       "Prefabs/HitEffect.json: %/lifetime: expected 0 .. 3600, got -1"},
      {"Prefabs/HitEffect.json", "ParticleEffect", "/lifetime", 1e38, nullptr,
       "Prefabs/HitEffect.json: %/lifetime: expected 0 .. 3600, got 1e+38"},
      // A negative blend rate held the camera on the start view for the whole level.
      {"LevelTable.json", nullptr, "/cameraSetting/blendFactor", -1, nullptr,
       "LevelTable.json: /cameraSetting/blendFactor: expected 0 .. "},
      {"Prefabs/HitEffect.json", nullptr, nullptr, nullptr, R"({"name": "HitEffect", "components": [{"type": "SoundPlayer"}]})",
       "Prefabs/HitEffect.json: the hit effect of Prefabs/Fighter.json has no ParticleEffect on its root"},
      {"Prefabs/HitEffect.json", nullptr, nullptr, nullptr, nullptr, "Prefabs/HitEffect"},
  };
  const fs::path assets = dir / "assets";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + (c.field ? c.field : "replaced"));
    fs::remove_all(assets);
    fs::copy(BAMBOO_ASSET_ROOT, assets, fs::copy_options::recursive);
    std::string expected = c.expected;
    if (c.component) {
      nlohmann::ordered_json json = nlohmann::ordered_json::parse(std::ifstream(assets / c.file));
      const std::string at = FindComponent(json, c.component);
      ASSERT_FALSE(at.empty());
      json[nlohmann::ordered_json::json_pointer(at + c.field)] = c.value;
      std::ofstream(assets / c.file) << json.dump(1);
      expected.replace(expected.find('%'), 1, at);
    } else if (c.field) {
      nlohmann::ordered_json json = nlohmann::ordered_json::parse(std::ifstream(assets / c.file));
      json[nlohmann::ordered_json::json_pointer(c.field)] = c.value;
      std::ofstream(assets / c.file) << json.dump(1);
    } else if (c.text) {
      std::ofstream(assets / c.file) << c.text;
    } else {
      fs::remove(assets / c.file);
    }
    AssetDatabase::SetRoot(assets);
    FreshRun run(options);
    error.clear();
    LogCapture log;
    EXPECT_FALSE(game.boot(run.context, error));
    // The boot error names the file, or says that the error logged above does.
    std::string said = error;
    for (const auto& e : log.Entries()) said += "\n" + e.text;
    EXPECT_NE(said.find(expected), std::string::npos) << said;
  }
}

// Every JSON file the boot reads, with about 87,000 nested brackets in one member: refused with the
// file, the place and the reason, where before the parser's copy overflowed the stack.
TEST_F(BootTest, DataNestedDeeperThanTheLimitIsABootErrorNotACrash) {
  const std::string deep = std::string(87000, '[') + std::string(87000, ']');
  std::string pointer = "/deep";
  for (int i = 1; i < kMaxJsonDepth; ++i) pointer += "/0";
  const fs::path assets = dir / "assets";
  for (const char* file : {"LevelTable.json", "Prefabs/Fighter.json", "Prefabs/HitEffect.json", "Scene.json",
                           "Levels/Level0.json", "Materials/PlayerSkin.json"}) {
    SCOPED_TRACE(file);
    fs::remove_all(assets);
    fs::copy(BAMBOO_ASSET_ROOT, assets, fs::copy_options::recursive);
    std::string text;
    {
      std::ifstream in(assets / file);
      std::ostringstream whole;
      whole << in.rdbuf();
      text = whole.str();
    }
    ASSERT_EQ(text.find('{'), text.find_first_not_of(" \n\t"));
    text.insert(text.find('{') + 1, "\"deep\": " + deep + ",");
    std::ofstream(assets / file, std::ios::trunc) << text;
    AssetDatabase::Clear();
    AssetDatabase::SetRoot(assets);
    FreshRun run(options);
    error.clear();
    LogCapture log;
    EXPECT_FALSE(game.boot(run.context, error));
    std::string said = error;
    for (const auto& e : log.Entries()) said += "\n" + e.text;
    EXPECT_NE(said.find(std::string(file) + ": " + pointer + ": nested deeper than 512 levels"), std::string::npos)
        << said.substr(0, 2000);
  }
  AssetDatabase::Clear();
}

// A level that can no longer be loaded stops the sequence (logged); a headless or --levels N run
// would then wait for ever, so it ends after that frame as failed.
TEST_F(BootTest, AStoppedLevelSequenceEndsTheRunAsFailed) {
  const fs::path assets = dir / "assets";
  fs::copy(BAMBOO_ASSET_ROOT, assets, fs::copy_options::recursive);
  AssetDatabase::SetRoot(assets);
  options.headless = true;
  options.levels = 3;
  ASSERT_TRUE(Boot()) << error;
  // Checked by the boot, gone before the first frame loads it.
  AssetDatabase::Unload("Levels/Level0");
  fs::remove(assets / "Levels" / "Level0.json");
  Application::ResetQuit();
  LogCapture log;
  loop.Frame(1.0 / 60);
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "the level sequence has stopped"), 1);
  EXPECT_TRUE(Application::QuitRequested());
  EXPECT_EQ(report.failure, "the level sequence has stopped (the error is logged above); the run ends");
  Application::ResetQuit();
}

// A clear that cannot be stored: the data folder lies below a regular file, so nothing can be
// written there (chmod stops no write for root; this stops every user's), until the file is
// replaced by the folder. In a window the player plays on, told on the HUD, the line says the
// clear is not saved, and the next clear stores both; headless, the run ends at once as failed.
TEST_F(BootTest, AClearThatCannotBeStoredKeepsAWindowPlayingAndSaysSo) {
  for (const bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "headless" : "window");
    const fs::path blocker = dir / "blocker";
    const fs::path data = blocker / "data";
    fs::remove_all(blocker);
    std::ofstream(blocker) << "a file, not a folder";
    FreshRun run;
    run.options.headless = headless;
    run.options.debugKeys = true;
    Preferences::Open(data);
    ASSERT_TRUE(game.boot(run.context, error)) << error;
    Main* main = run.scene.FindObjectOfType<Main>();
    DuelHud* hud = run.scene.FindObjectOfType<DuelHud>();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(hud, nullptr);
    Application::ResetQuit();
    auto clear = [&] {
      run.loop.Frame(1.0 / 60);
      KeyEvents::Report("C");
      for (int i = 0; i < 60 * Main::ClearedWaitSeconds + 10 && !Application::QuitRequested(); ++i)
        run.loop.Frame(1.0 / 60);
    };
    ::testing::internal::CaptureStdout();
    clear();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(main->ProgressUnsaved());
    EXPECT_NE(run.report.failure.find("a level was cleared but its new index 1 could not be saved"), std::string::npos)
        << run.report.failure;
    if (headless) {
      EXPECT_TRUE(Application::QuitRequested());
      EXPECT_EQ(printed, "");  // a printed clear would promise what is not stored
      EXPECT_EQ(run.report.cleared, 0);
      Application::ResetQuit();
      continue;
    }
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_EQ(printed, "LEVEL 1 (Level0): cleared after 0.02 s, player hp 1.00, enemy hp 1.00, not saved\n");
    EXPECT_EQ(run.report.cleared, 1);
    run.loop.Frame(1.0 / 60);
    EXPECT_EQ(main->LevelIndex(), 1);  // the next level is played
    const HudText* note = hud->UnsavedNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->Visible());
    EXPECT_EQ(note->text, DuelHud::UnsavedText);

    // Room again: the next clear stores the index past both clears.
    fs::remove(blocker);
    fs::create_directories(data);
    ::testing::internal::CaptureStdout();
    clear();
    EXPECT_EQ(::testing::internal::GetCapturedStdout().find("not saved"), std::string::npos);
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_FALSE(main->ProgressUnsaved());
    EXPECT_EQ(run.report.failure, "");
    EXPECT_EQ(run.report.cleared, 2);
    run.loop.Frame(1.0 / 60);
    EXPECT_FALSE(note->Visible());
    Preferences::Open(data);  // as the next launch reads it
    EXPECT_EQ(Preferences::GetInt(Main::LevelIndexKey), 2);
  }
  Preferences::Open(dir);
}

TEST_F(BootTest, AMissingSceneIsABootErrorNamingTheFile) {
  AssetDatabase::SetRoot(dir);
  EXPECT_FALSE(Boot());
  EXPECT_NE(error.find("Scene.json"), std::string::npos) << error;
}

}  // namespace
