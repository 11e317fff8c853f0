#include "platform/app/Replay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app/RunVersion.h"
#include "platform/core/Screen.h"
#include "platform/prefs/Preferences.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

RunRecord Recorded() {
  RunRecord r;
  r.complete = true;
  r.seed = 42;
  r.levels = 3;
  r.frames = 0;
  return r;
}

bool Mentions(const std::vector<std::string>& warnings, const std::string& text) {
  for (const std::string& w : warnings)
    if (w.find(text) != std::string::npos) return true;
  return false;
}

TEST(Replay, TheRecordSettlesSeedAndLimitsAndSaysWhereTheCommandLineDisagrees) {
  struct Case {
    const char* name;
    bool hasSeed;
    uint32_t seed;
    int levels, frames;
    int expectLevels, expectFrames;
    std::vector<std::string> warned;  // each must appear in some warning
  };
  const Case cases[] = {
      {"nothing given", false, 0, 0, 0, 3, 0, {}},
      {"the same seed", true, 42, 0, 0, 3, 0, {}},
      {"another seed", true, 7, 0, 0, 3, 0, {"run.rec: /seed: the recorded seed 42 replaces --seed 7"}},
      {"fewer levels", false, 0, 1, 0, 1, 0, {"run.rec: /levels: --levels 1 differs from the recorded 3"}},
      {"a frame limit", false, 0, 0, 90, 3, 90, {"run.rec: /frames: --frames 90 differs from the recorded 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options o;
    o.hasSeed = c.hasSeed;
    o.seed = c.seed;
    o.levels = c.levels;
    o.frames = c.frames;
    const std::vector<std::string> warnings = TakeRecordedOptions(Recorded(), "run.rec", o);
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.levels, c.expectLevels);
    EXPECT_EQ(o.frames, c.expectFrames);
    EXPECT_EQ(warnings.size(), c.warned.size());
    for (const std::string& w : c.warned) EXPECT_TRUE(Mentions(warnings, w)) << w;
  }
}

TEST(Replay, ABareScriptLeavesTheCommandLineAlone) {
  RunRecord script;
  script.pointerEvents.push_back({});
  Options o;
  o.levels = 2;
  EXPECT_TRUE(TakeRecordedOptions(script, "s.json", o).empty());
  EXPECT_FALSE(o.hasSeed);
  EXPECT_EQ(o.levels, 2);
}

TEST(Replay, TheRecordedStartComesBackAndOtherBuildsOrDataAreWarnedAbout) {
  const fs::path assets = fs::temp_directory_path() / ("bamboo-replay-assets-" + std::to_string(::getpid()));
  fs::create_directories(assets);
  std::ofstream(assets / "Scene.json") << "{}";
  RunRecord r = Recorded();
  r.build = BuildVersion();
  r.dataVersion = DataVersion(assets);
  r.screenWidth = 720;
  r.screenHeight = 1280;
  r.refreshRate = {90, 1};
  r.preferences = {{"replay.test.index", 4}};

  // Preferences are never opened in this test: the store is memory only, as in a replay.
  EXPECT_TRUE(RestoreRecordedState(r, "run.rec", assets).empty());
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::height(), 1280);
  EXPECT_EQ(Screen::currentRefreshRate().numerator, 90u);
  EXPECT_EQ(Preferences::GetInt("replay.test.index", -1), 4);
  EXPECT_TRUE(Preferences::DataDir().empty());

  r.build = "0.0.9+old";
  std::ofstream(assets / "Scene.json") << "{\"name\": \"changed\"}";
  const std::vector<std::string> warnings = RestoreRecordedState(r, "run.rec", assets);
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_TRUE(Mentions(warnings, "run.rec: /build: recorded by 0.0.9+old, replayed by " + BuildVersion()));
  EXPECT_TRUE(Mentions(warnings, "run.rec: /dataVersion: recorded on data " + r.dataVersion));
  Screen::Reset();
  Preferences::DeleteKey("replay.test.index");
  fs::remove_all(assets);
}

}  // namespace
}  // namespace platform
