// The game end to end: the real executable, headless, on the real scene and levels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Assets/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using game_process::GameRun;

constexpr int kLevelCount = 10;  // the shipped level table

class HeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = fs::temp_directory_path() / ("bamboo-headless-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
  }
  void TearDown() override { fs::remove_all(dataDir); }

  GameRun Play(const std::string& args) {
    const std::string command = std::string(BAMBOO_BINARY_DIR) + "/bamboo-duel --headless --json --log-level error " +
                                "--data-dir '" + dataDir.string() + "' " + args + " 2>/dev/null";
    return game_process::Run(command);
  }
  int SavedIndex() const {
    std::ifstream in(dataDir / "prefs.json");
    Json j = Json::parse(in, nullptr, false);
    return j.is_object() && j.contains("levelIndex") ? j["levelIndex"].get<int>() : 0;
  }
  void Store(int levelIndex) const { std::ofstream(dataDir / "prefs.json") << Json{{"levelIndex", levelIndex}}.dump(); }

  fs::path dataDir;
};

TEST_F(HeadlessRun, AnIdlePlayerLosesEveryLevelWithinFifteenToNinetySeconds) {
  // Four tries from each of the ten levels: the index never advances while the player loses. The
  // curve allows a level to outlast 90 s, up to its 120 s stalemate, on 3 % of seeds: one try of
  // the forty may; none is won or over before 15 s.
  int late = 0;
  for (int start = 0; start < kLevelCount; ++start) {
    Store(start);
    const GameRun run = Play("--levels 4 --seed " + std::to_string(11 + start));
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.levels.size(), 4u);
    for (const Json& level : run.levels) {
      SCOPED_TRACE(level.dump());
      EXPECT_EQ(level["level"].get<int>(), start);
      EXPECT_FALSE(level["cleared"].get<bool>());
      EXPECT_GE(level["seconds"].get<double>(), 15.0);
      late += level["seconds"].get<double>() > 90.0;
    }
    EXPECT_EQ(SavedIndex(), start);
  }
  EXPECT_LE(late, 1);
}

// Each seed is a 50-level game of the real executable; the sanitized build plays one of them (it is
// there for memory errors, and three games under AddressSanitizer would dominate the suite's time).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kAutoplaySeeds[] = {1};
#else
constexpr int kAutoplaySeeds[] = {1, 2, 3};
#endif

TEST_F(HeadlessRun, AutoplayClearsFortyToEightyPercentWithMedianLevelsOfTenToFortyFiveSeconds) {
  for (int seed : kAutoplaySeeds) {
    SCOPED_TRACE(seed);
    fs::remove(dataDir / "prefs.json");
    const GameRun run = Play("--autoplay --levels 50 --seed " + std::to_string(seed));
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.levels.size(), 50u);
    int cleared = 0;
    std::vector<double> seconds;
    for (const Json& level : run.levels) {
      cleared += level["cleared"].get<bool>();
      seconds.push_back(level["seconds"].get<double>());
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = (seconds.at(24) + seconds.at(25)) / 2;
    EXPECT_GE(cleared, 20);
    EXPECT_LE(cleared, 40);
    EXPECT_GE(median, 10.0);
    EXPECT_LE(median, 45.0);
    EXPECT_EQ(run.summary["cleared"].get<int>(), cleared);
    EXPECT_EQ(run.summary["levels"].get<int>(), 50);
    EXPECT_EQ(SavedIndex(), cleared);  // one step per clear, stored before the run ended
  }
}

TEST_F(HeadlessRun, ASecondRunContinuesFromTheSavedIndex) {
  const GameRun first = Play("--autoplay --levels 6 --seed 4");
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(first.levels.size(), 6u);
  const int clears = first.summary["cleared"].get<int>();
  ASSERT_EQ(SavedIndex(), clears);
  const GameRun second = Play("--autoplay --levels 2 --seed 5");
  ASSERT_EQ(second.exitCode, 0);
  ASSERT_FALSE(second.levels.empty());
  EXPECT_EQ(second.levels[0]["level"].get<int>(), clears);
  EXPECT_EQ(second.levels[0]["name"].get<std::string>(), "Level" + std::to_string(clears % kLevelCount));
  EXPECT_EQ(SavedIndex(), clears + second.summary["cleared"].get<int>());
}

TEST_F(HeadlessRun, TheSameSeedRepeatsExactly) {
  const GameRun a = Play("--autoplay --levels 3 --seed 9");
  fs::remove(dataDir / "prefs.json");
  const GameRun b = Play("--autoplay --levels 3 --seed 9");
  ASSERT_EQ(a.levels.size(), 3u);
  EXPECT_EQ(a.levels, b.levels);
  EXPECT_EQ(a.summary["frames"], b.summary["frames"]);
}

// Each player draws from a stream of its own: the same seed repeats a player's duel exactly, and
// the three players play the same seed differently.
TEST_F(HeadlessRun, EachPlayerRepeatsItsSeedAndPlaysItsOwnStrokes) {
  std::vector<std::string> hashes;
  for (const char* player : {"bot", "newcomer", "follower"}) {
    SCOPED_TRACE(player);
    const std::string args = std::string("--autoplay ") + player + " --levels 1 --seed 12";
    const GameRun a = Play(args);
    fs::remove(dataDir / "prefs.json");
    const GameRun b = Play(args);
    fs::remove(dataDir / "prefs.json");
    ASSERT_EQ(a.exitCode, 0);
    ASSERT_EQ(a.levels.size(), 1u);
    EXPECT_EQ(a.levels, b.levels);
    hashes.push_back(a.levels[0]["stateHash"].get<std::string>());
  }
  EXPECT_NE(hashes[0], hashes[1]);
  EXPECT_NE(hashes[1], hashes[2]);
  EXPECT_NE(hashes[0], hashes[2]);
}

// The state one short seeded run ends its first level in (the level line's stateHash), pinned so an
// accidental change of behaviour anywhere in the game is caught. Change it only with a deliberate
// change of physics or data (the physics settings or engine, the fighters, the levels, the bot).
constexpr const char* kGoldenStateHash = "b5ad1c83fc57ed80";  // the portable transcendental functions; level 1's enemy at 1.14 m

TEST_F(HeadlessRun, AShortSeededRunEndsInThePinnedState) {
  const GameRun run = Play("--autoplay --levels 1 --seed 1");
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.levels.size(), 1u);
  EXPECT_EQ(run.levels[0]["stateHash"].get<std::string>(), kGoldenStateHash)
      << "the seeded run ended elsewhere: " << run.levels[0].dump()
      << "\nUpdate kGoldenStateHash only if physics or data changed on purpose; otherwise behaviour changed by accident.";
}

// Everything below a folder, each file with its bytes: what a run may not change.
std::vector<std::pair<std::string, std::string>> Contents(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::string bytes;
    if (entry.is_regular_file()) {
      bytes.resize(static_cast<size_t>(fs::file_size(entry.path())));
      std::ifstream(entry.path(), std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    files.emplace_back(fs::relative(entry.path(), dir).string(), bytes);
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(HeadlessRun, ABotRunWithoutADataDirLeavesThePlayersSavedGameAlone) {
  // The player's own saved game, where a run without --data-dir would find it; and a machine
  // where the player has none yet.
  for (const bool hasSave : {true, false}) {
    SCOPED_TRACE(hasSave ? "saved game at level 3" : "no saved game");
    const fs::path xdg = dataDir / (hasSave ? "xdg-saved" : "xdg-empty");
    fs::create_directories(xdg);
    if (hasSave) {
      fs::create_directories(xdg / "bamboo-duel");
      std::ofstream(xdg / "bamboo-duel" / "prefs.json") << R"({"levelIndex":3})";
    }
    const auto before = Contents(xdg);
    const GameRun run = game_process::Run("XDG_DATA_HOME='" + xdg.string() + "' " + BAMBOO_BINARY_DIR +
                                          "/bamboo-duel --headless --json --log-level error --autoplay --levels 4 "
                                          "--seed 3 2>/dev/null");  // a seed whose bot clears in 4 levels
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(run.summary["cleared"].get<int>(), 1);  // a run that would have stored an index
    EXPECT_EQ(run.levels.at(0)["level"].get<int>(), 0);  // it played on a fresh store of its own
    EXPECT_EQ(Contents(xdg), before);
  }
}

TEST_F(HeadlessRun, ARunThatEndsDuringTheLevelCompleteWaitKeepsTheClear) {
  // Where the first clear of this seed comes, then the same run cut off by a frame limit one
  // second into the three-second overlay: the clear is stored on the way out.
  const GameRun probe = Play("--autoplay --levels 3 --seed 2");
  ASSERT_EQ(probe.exitCode, 0);
  size_t first = 0;
  double start = 0;
  while (first < probe.levels.size() && !probe.levels[first]["cleared"].get<bool>()) {
    // A failed level is followed by its 2 s wait before the next loads.
    start += probe.levels[first]["seconds"].get<double>() + 2.0;
    ++first;
  }
  ASSERT_LT(first, probe.levels.size()) << "this seed clears nothing in 3 levels";
  const double clearAt = start + probe.levels[first]["seconds"].get<double>();
  const int frames = static_cast<int>(std::lround((clearAt + 1.0) * 60.0));
  fs::remove(dataDir / "prefs.json");

  const GameRun cut = Play("--autoplay --seed 2 --frames " + std::to_string(frames));
  ASSERT_EQ(cut.exitCode, 0);
  ASSERT_EQ(cut.summary["frames"].get<int>(), frames);
  EXPECT_EQ(cut.summary["cleared"].get<int>(), 0);  // the wait had not run its course...
  EXPECT_EQ(SavedIndex(), 1);                       // ...yet the clear is kept
}

// Printed level lines count levels as the HUD does, LEVEL 1 for the first (index 0), also at the
// highest index; the JSON keeps the index under "level" and adds the number.
TEST_F(HeadlessRun, LevelLinesNumberLevelsAsTheHudDoes) {
  struct Case {
    int stored;
    const char* line;  // how the text line starts
    long long number;
  };
  for (const Case& c : {Case{0, "LEVEL 1 (Level0): failed after ", 1},
                        Case{2147483647, "LEVEL 2147483648 (Level7): failed after ", 2147483648LL}}) {
    SCOPED_TRACE(c.stored);
    Store(c.stored);
    const GameRun json = Play("--levels 1 --seed 2");
    ASSERT_EQ(json.levels.size(), 1u);
    EXPECT_EQ(json.levels[0]["level"].get<long long>(), c.stored);
    EXPECT_EQ(json.levels[0]["number"].get<long long>(), c.number);

    const std::string command = std::string(BAMBOO_BINARY_DIR) + "/bamboo-duel --headless --log-level error --levels 1 " +
                                "--seed 2 --data-dir '" + dataDir.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(out.rfind(c.line, 0), 0u) << out;
  }
}

// A damaged save never keeps the game from starting: the run plays from the first level at once,
// with one warning that names the key, the value and the fallback.
TEST_F(HeadlessRun, ASavedIndexThatIsNoIndexPlaysTheFirstLevelAndSaysSo) {
  struct Case {
    const char* stored;
    int level;           // the index the first level is played at
    const char* logged;  // "" for none
  };
  for (const Case& c : {Case{"-1", 0, "saved \"levelIndex\" -1 is below 0: playing from the first level (0)"},
                        Case{"-2147483648", 0, "saved \"levelIndex\" -2147483648 is below 0: playing from the first level (0)"},
                        Case{"\"3\"", 0, "saved \"levelIndex\" \"3\" is not an integer: playing from the first level (0)"},
                        Case{"2147483647", 2147483647, ""}}) {
    SCOPED_TRACE(c.stored);
    std::ofstream(dataDir / "prefs.json") << R"({"levelIndex": )" << c.stored << "}";
    const fs::path log = dataDir / "log.txt";
    const GameRun run = game_process::Run(std::string(BAMBOO_BINARY_DIR) + "/bamboo-duel --headless --json --levels 1 " +
                                          "--log-level warning --data-dir '" + dataDir.string() + "' 2>'" +
                                          log.string() + "'");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.levels.size(), 1u);
    EXPECT_EQ(run.levels[0]["level"].get<int>(), c.level);
    const std::string text = game_process::ReadText(log);
    if (*c.logged) {
      EXPECT_NE(text.find(std::string("[warning] ") + c.logged), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find("levelIndex"), std::string::npos) << text;
    }
  }
}

// A printed clear promises that its new index is on disk. When the store cannot write it, the
// line is not printed and the run ends at once with an error status.
TEST_F(HeadlessRun, AClearThatCannotBeSavedIsNotPrintedAndFailsTheRun) {
  fs::create_directory(dataDir / "prefs.json");  // every write of the store fails
  const fs::path log = dataDir / "log.txt";
  const GameRun run = game_process::Run(std::string(BAMBOO_BINARY_DIR) +
                                        "/bamboo-duel --headless --json --autoplay --seed 1 --levels 1000000 " +
                                        "--log-level error --data-dir '" + dataDir.string() + "' 2>'" + log.string() + "'");
  EXPECT_EQ(run.exitCode, 1);
  for (const Json& level : run.levels) EXPECT_FALSE(level["cleared"].get<bool>()) << level.dump();
  EXPECT_EQ(run.summary["cleared"], 0);
  const std::string text = game_process::ReadText(log);
  EXPECT_NE(text.find("preferences not saved: "), std::string::npos) << text;
  EXPECT_NE(text.find("a level was cleared but its new index 1 could not be saved"), std::string::npos) << text;
}

// A windowed run's record carries its frame times and keys: a headless replay runs exactly those
// frames and tells the game of those keys at the same frames (here: a pause that holds the level).
TEST_F(HeadlessRun, AWindowedRecordReplaysItsOwnFramesAndKeys) {
  const fs::path rec = dataDir / "window.rec";
  ASSERT_EQ(Play("--record '" + rec.string() + "' --frames 2 --seed 3").exitCode, 0);
  std::ifstream in(rec);
  Json doc = Json::parse(in);
  doc["frames"] = 0;
  doc["frameTimes"] = std::vector<double>(3000, 1.0 / 30);  // 100 s at 30 frames a second
  const auto replay = [&](const Json& keys) {
    Json d = doc;
    d["keys"] = keys;
    std::ofstream(rec, std::ios::trunc) << d.dump();
    return Play("--replay '" + rec.string() + "'");
  };
  const GameRun free = replay(Json::array());
  ASSERT_EQ(free.exitCode, 0);
  EXPECT_EQ(free.summary["frames"].get<int>(), 3000);
  EXPECT_NEAR(free.summary["simulatedSeconds"].get<double>(), 100.0, 1e-9);
  EXPECT_GE(free.levels.size(), 1u);  // an idle player loses within 90 s
  const GameRun paused = replay(Json::array({{{"frame", 10}, {"key", "Escape"}}}));
  ASSERT_EQ(paused.exitCode, 0);
  EXPECT_EQ(paused.summary["frames"].get<int>(), 3000);
  EXPECT_TRUE(paused.levels.empty());  // paused from frame 10 on: nothing moved
  const GameRun resumed = replay(Json::array({{{"frame", 10}, {"key", "Escape"}}, {{"frame", 40}, {"key", "P"}}}));
  ASSERT_EQ(resumed.exitCode, 0);
  ASSERT_GE(resumed.levels.size(), 1u);
  EXPECT_NEAR(resumed.levels[0]["seconds"].get<double>(), free.levels[0]["seconds"].get<double>(), 1e-6);
}

// A replay that cannot play what it claims ends at once and says why: keys without the frames they
// came before (a pause that would spin for ever), a key the game has no use for, levels asked for
// beyond the record's frames. An empty frame list is a run of no frames, not a record without one.
TEST_F(HeadlessRun, AReplayThatCannotPlayWhatItClaimsSaysSoWithAnHonestStatus) {
  const fs::path rec = dataDir / "window.rec", err = dataDir / "stderr.txt";
  ASSERT_EQ(Play("--record '" + rec.string() + "' --frames 2 --seed 3").exitCode, 0);
  std::ifstream in(rec);
  const Json recorded = Json::parse(in);
  struct Case {
    const char* what;
    Json frameTimes;  // null: the member left out
    Json keys;
    const char* args;
    int status;
    std::string said;  // on stderr
    int frames;        // -1: no summary expected
  };
  const Json pause = Json::array({{{"frame", 5}, {"key", "Escape"}}});
  const Case cases[] = {
      {"a pause and no frames", nullptr, pause, "", 2,
       rec.string() + ": /keys: keys need the frames they came before, and /frameTimes is missing", -1},
      {"a focus loss and no frames", nullptr, Json::array({{{"frame", 1}, {"key", "focus-lost"}}}), "", 2,
       rec.string() + ": /keys: keys need the frames they came before, and /frameTimes is missing", -1},
      {"an unknown key", std::vector<double>(10, 1.0 / 60), Json::array({{{"frame", 2}, {"key", "Escapee"}}}), "", 2,
       rec.string() + ": /keys/0/key: unknown key \"Escapee\"", -1},
      {"no frames at all", Json::array(), Json::array(), "", 0, "", 0},
      {"more levels than frames", std::vector<double>(120, 1.0 / 60), Json::array(), "--levels 5", 1,
       rec.string() + ": the record ran out after 120 frames, before --levels 5 were over (0 ended)", 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json doc = recorded;
    doc["frames"] = 0;
    doc.erase("frameTimes");
    if (!c.frameTimes.is_null()) doc["frameTimes"] = c.frameTimes;
    doc["keys"] = c.keys;
    std::ofstream(rec, std::ios::trunc) << doc.dump();
    // `timeout`: a replay that spun for ever fails the case instead of hanging the test.
    const GameRun run = game_process::Run("timeout 120 " + std::string(BAMBOO_BINARY_DIR) +
                                          "/bamboo-duel --headless --json --log-level error --data-dir '" +
                                          dataDir.string() + "' --replay '" + rec.string() + "' " + c.args + " 2>'" +
                                          err.string() + "'");
    EXPECT_EQ(run.exitCode, c.status);
    const std::string said = game_process::ReadText(err);
    if (c.said.empty())
      EXPECT_EQ(said, "");
    else
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
    if (c.frames < 0) {
      EXPECT_TRUE(run.summary.is_null()) << run.summary.dump();  // refused before the run
    } else {
      ASSERT_TRUE(run.summary.is_object());
      EXPECT_EQ(run.summary["frames"], c.frames);
      EXPECT_EQ(run.summary["levels"], 0);
    }
  }
}

TEST_F(HeadlessRun, UnloadableDataEndsWithStatusTwo) {
  const fs::path assets = dataDir / "assets";
  fs::create_directories(assets);
  std::ofstream(assets / "Scene.json") << R"({"name": "Game", "components": [{"type": "Main", "levelTable": null}]})";
  const GameRun run = Play("--levels 1 --assets '" + assets.string() + "'");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.levels.empty());
}

}  // namespace
