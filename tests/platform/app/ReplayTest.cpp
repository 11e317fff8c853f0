/*
 * Checks what happens between reading a RunRecord and replaying it. TakeRecordedOptions merges the
 * record's seed and limits into the command-line Options and returns warnings where the two
 * disagree, RestoreRecordedState puts the recorded screen and preferences in place, and CanReplay
 * accepts or refuses the record by its code, data and build. The records are built in memory,
 * mostly from Recorded(). Screen and Preferences are shared by the process, so the test that
 * changes them undoes that at its end.
 */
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

// A complete record with seed 42, three levels and no frame limit; the expected numbers and
// warnings in the option cases below are written against these values.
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
  // The seed and the limits go opposite ways. With --seed 7 the recorded 42 wins, while --levels 1
  // stays 1 against the recorded 3; a limit left at 0 takes the recorded value. Either
  // disagreement gives one warning.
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
    // The count catches a warning too many, which looking for the expected texts would miss.
    EXPECT_EQ(warnings.size(), c.warned.size());
    for (const std::string& w : c.warned) EXPECT_TRUE(Mentions(warnings, w)) << w;
  }
}

TEST(Replay, ABareScriptLeavesTheCommandLineAlone) {
  RunRecord script;
  // One default event and nothing else: `complete` stays false, so there is no recorded seed or
  // limit to take over.
  script.pointerEvents.push_back({});
  Options o;
  o.levels = 2;
  EXPECT_TRUE(TakeRecordedOptions(script, "s.json", o).empty());
  EXPECT_FALSE(o.hasSeed);
  EXPECT_EQ(o.levels, 2);
}

TEST(Replay, TheRecordedStartComesBack) {
  RunRecord r = Recorded();
  r.screenWidth = 720;
  r.screenHeight = 1280;
  r.refreshRate = {90, 1};
  r.preferences = {{"replay.test.index", 4}};

  // Preferences are never opened in this test: the store is memory only, as in a replay.
  RestoreRecordedState(r);
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::height(), 1280);
  EXPECT_EQ(Screen::currentRefreshRate().numerator, 90u);
  // The fallback -1 differs from the recorded 4, so a key that was not restored would show.
  EXPECT_EQ(Preferences::GetInt("replay.test.index", -1), 4);
  EXPECT_TRUE(Preferences::DataDir().empty());
  // Both stores outlive this test; without these two lines later tests in the process would see
  // the recorded screen and preference.
  Screen::Reset();
  Preferences::DeleteKey("replay.test.index");
}

// Only the code and data a record was made with replay it; the refusal names both sides.
TEST(Replay, ARecordReplaysOnlyOnItsOwnCodeAndData) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path assets = fs::temp_directory_path() / ("bamboo-replay-assets-" + std::to_string(::getpid()));
  fs::create_directories(assets);
  std::ofstream(assets / "Scene.json") << "{}";
  // Taken from the same functions CanReplay is compared against, since code and build change with
  // every build and cannot be written down here.
  const std::string data = DataVersion(assets), code = CodeVersion(), build = BuildVersion();
  const std::string here = "this is code " + code + ", data " + data + ", build " + build;
  struct Case {
    const char* name;
    std::string code, data, build;
    std::string error;  // empty: it replays
  };
  // With a code version present, code and data must match and the build may differ, as the first
  // row shows. An empty code marks a version 1 record, which is judged by build and data instead.
  const Case cases[] = {
      {"this build's record", code, data, "0.0.9+another-checkout", ""},
      {"other code", "00000000deadbeef", data, build,
       "run.rec: /code: recorded by another build of the game (code 00000000deadbeef, data " + data + ", build " +
           build + "); " + here + ": a record replays only on the code and data it was recorded with"},
      {"other data", code, "0123456789abcdef", build,
       "run.rec: /dataVersion: recorded by another build of the game (code " + code +
           ", data 0123456789abcdef, build " + build + "); " + here},
      {"a version 1 record of this build", "", data, build, ""},
      {"a version 1 record of another build", "", data, "0.0.9+old",
       "run.rec: /version: a version 1 record names no code version; it replays only on the build and data it names "
       "(build 0.0.9+old, data " + data + "), and " + here},
      {"a version 1 record on other data", "", "0123456789abcdef", build, "run.rec: /version: a version 1 record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunRecord r = Recorded();
    r.code = c.code;
    r.dataVersion = c.data;
    r.build = c.build;
    std::string error;
    EXPECT_EQ(CanReplay(r, "run.rec", assets, error), c.error.empty()) << error;
    // rfind with position 0 matches only at the start, so c.error is a prefix of the message. An
    // empty prefix fits any text, which leaves the line above to judge the accepted cases.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  RunRecord script;  // a bare pointer script names nothing and is input only
  std::string error;
  EXPECT_TRUE(CanReplay(script, "s.json", assets, error)) << error;
  fs::remove_all(assets);
}

TEST(Replay, TheCodeVersionIsSixteenHexDigits) {
  const std::string code = CodeVersion();
  ASSERT_EQ(code.size(), 16u);
  // Lower case only: an upper-case digit would fail here.
  EXPECT_EQ(code.find_first_not_of("0123456789abcdef"), std::string::npos) << code;
}

}  // namespace
}  // namespace platform
