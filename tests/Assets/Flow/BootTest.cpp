#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Main.h"
#include "platform/app/Options.h"
#include "platform/app/PlayerLoop.h"
#include "platform/app/Run.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Time.h"
#include "platform/input/KeyEvents.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

class BootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool once = [] {
      BambooRegisterGame();
      return true;
    }();
    (void)once;
    dir = fs::temp_directory_path() / ("bamboo-boot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Preferences::Open(dir);
    Preferences::DeleteAll();
    AssetDatabase::SetRoot(BAMBOO_ASSET_ROOT);
    TimeControl::Reset();
    loop.AddEndOfFrameStep([] { AssetDatabase::Update(); });
  }
  void TearDown() override {
    KeyEvents::SetListener({});
    AssetDatabase::SetRoot(BAMBOO_ASSET_ROOT);
    fs::remove_all(dir);
  }
  bool Boot() { return GameBoot()(context, error); }

  fs::path dir;
  Options options;
  Scene scene;
  PlayerLoop loop{scene};
  RunReport report;
  RunContext context{options, scene, loop, report};
  std::string error;
};

TEST_F(BootTest, TheWindowedBootMapsTheDebugKeyToForceClear) {
  ASSERT_NE(GameBoot(), nullptr);
  ASSERT_TRUE(Boot()) << error;
  EXPECT_EQ(report.scene, "game");
  Main* main = scene.FindObjectOfType<Main>();
  ASSERT_NE(main, nullptr);
  loop.Frame(1.0 / 60);
  Level* level = main->CurrentLevel();
  ASSERT_NE(level, nullptr);
  KeyEvents::Report("X");
  EXPECT_FALSE(level->End());
  KeyEvents::Report("C");
  EXPECT_TRUE(level->End());
  EXPECT_TRUE(level->Cleared());
  for (int i = 0; i < 10; ++i) loop.Frame(1.0 / 60);
  EXPECT_EQ(report.cleared, 1);  // the run report saw the clear
}

TEST_F(BootTest, AnUnloadableTableOrLevelIsABootError) {
  const fs::path assets = dir / "assets";
  fs::create_directories(assets / "Levels");
  for (const char* link : {"Prefabs", "Materials", "Sounds", "UI", "Volumes", "Scene.json"})
    fs::create_symlink(fs::path(BAMBOO_ASSET_ROOT) / link, assets / link);
  std::ofstream(assets / "LevelTable.json") << R"({"levelNames": ["Level0", "Gone"], "katanaPrefab": "asset:Prefabs/Katana",
    "playerRagdollPrefab": "asset:Prefabs/Fighter", "enemyRagdollPrefab": "asset:Prefabs/Fighter"})";
  fs::create_symlink(fs::path(BAMBOO_ASSET_ROOT) / "Levels" / "Level0.json", assets / "Levels" / "Level0.json");
  fs::create_symlink(fs::path(BAMBOO_ASSET_ROOT) / "Levels" / "Materials", assets / "Levels" / "Materials");
  AssetDatabase::SetRoot(assets);
  EXPECT_FALSE(Boot());
  EXPECT_NE(error.find("LevelTable.json: /levelNames/1: "), std::string::npos) << error;
  EXPECT_NE(error.find("Levels/Gone"), std::string::npos) << error;
}

TEST_F(BootTest, AMissingSceneIsABootErrorNamingTheFile) {
  AssetDatabase::SetRoot(dir);
  EXPECT_FALSE(Boot());
  EXPECT_NE(error.find("Scene.json"), std::string::npos) << error;
}

TEST_F(BootTest, ABadReplayFileIsABootError) {
  options.headless = true;
  options.replay = (dir / "replay.json").string();
  std::ofstream(options.replay) << R"({"pointerEvents": [{"t": "soon"}]})";
  EXPECT_FALSE(Boot());
  EXPECT_NE(error.find("replay.json"), std::string::npos) << error;
}

}  // namespace
