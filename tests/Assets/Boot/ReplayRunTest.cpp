// Recording and replaying the game end to end: the real executable, headless, driven by strokes a
// person could drag (a pointer script), recorded with --record and replayed with --replay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Assets/GameProcess.h"
#include "platform/app/RunRecord.h"
#include "platform/input/ScriptedPointerSource.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct GameRun : game_process::GameRun {
  std::string err;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Seed 3 with the strokes below ends each of the first levels within a minute of play (a second or
// two of wall time), so two levels keep each run short.
constexpr int kSeed = 3;
constexpr int kLevels = 2;

class ReplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("bamboo-replay-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }

  GameRun Play(const std::string& args, const std::string& logLevel = "error") {
    const fs::path errFile = dir / "stderr.txt";
    const std::string command = std::string(BAMBOO_BINARY_DIR) + "/bamboo-duel --headless --json --log-level " +
                                logLevel + " --data-dir '" + (dir / "data").string() + "' " + args + " 2>'" +
                                errFile.string() + "'";
    // Braced initialisers run in order: the error file is read once the process has ended.
    return GameRun{game_process::Run(command), ReadAll(errFile)};
  }

  // Swipes like a thumb across a portrait screen, one every 0.9 s from 3 s on: up-right, up-left
  // and across, `shift` pixels to the right of the centre.
  std::string WriteStrokes(const std::string& name, float shift) const {
    platform::ScriptedPointerSource script;
    for (int k = 0; k < 200; ++k) {
      const float cx = 270 + shift;
      std::vector<platform::Vector2> points;
      const platform::Vector2 from = k % 3 == 0 ? platform::Vector2{cx - 170, 480} : platform::Vector2{cx + (k % 2 ? 80.f : -80.f), 150};
      const platform::Vector2 to = k % 3 == 0 ? platform::Vector2{cx + 170, 520} : platform::Vector2{cx + (k % 2 ? -80.f : 80.f), 800};
      for (int i = 0; i <= 10; ++i) points.push_back(from + (to - from) * (static_cast<float>(i) / 10));
      script.AddStroke(0, 3.0 + 0.9 * k, points, 1.0 / 60);
    }
    const std::string path = (dir / name).string();
    std::string error;
    platform::RunRecord bare;  // pointer events only
    bare.pointerEvents = script.Events();
    EXPECT_TRUE(platform::SaveRunRecord(path, bare, error)) << error;
    return path;
  }

  void StoreLevelIndex(int index) const {
    std::ofstream(dir / "data" / "prefs.json") << Json{{"levelIndex", index}}.dump();
  }

  fs::path dir;
};

TEST_F(ReplayRun, ARecordedRunReplaysExactlyTwice) {
  StoreLevelIndex(1);
  const std::string strokes = WriteStrokes("strokes.json", 0);
  const std::string record = (dir / "run.rec").string();
  const GameRun recorded = Play("--replay '" + strokes + "' --record '" + record + "' --seed " + std::to_string(kSeed) +
                                " --levels " + std::to_string(kLevels));
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  ASSERT_EQ(recorded.levels.size(), static_cast<size_t>(kLevels));
  EXPECT_EQ(recorded.levels[0]["level"], 1);
  for (const Json& level : recorded.levels) {
    SCOPED_TRACE(level.dump());
    ASSERT_TRUE(level.contains("stateHash"));
    EXPECT_EQ(level["stateHash"].get<std::string>().size(), 16u);
  }

  // The record names what the run started from; the run itself went on to a later saved index.
  const Json file = Json::parse(ReadAll(record), nullptr, false);
  ASSERT_TRUE(file.is_object());
  EXPECT_EQ(file["seed"], kSeed);
  EXPECT_EQ(file["levels"], kLevels);
  EXPECT_EQ(file["preferences"]["levelIndex"], 1);
  EXPECT_FALSE(file["build"].get<std::string>().empty());
  EXPECT_EQ(file["dataVersion"].get<std::string>().size(), 16u);
  const std::string savedAfterRecording = ReadAll(dir / "data" / "prefs.json");

  // No --seed, no --levels: both come from the record, and the saved progress is neither read
  // nor written.
  StoreLevelIndex(4);
  const std::string storedBeforeReplays = ReadAll(dir / "data" / "prefs.json");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const GameRun replayed = Play("--replay '" + record + "'");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.levels, recorded.levels);
    EXPECT_EQ(replayed.summary["frames"], recorded.summary["frames"]);
    EXPECT_EQ(replayed.summary["seed"], kSeed);
    EXPECT_EQ(ReadAll(dir / "data" / "prefs.json"), storedBeforeReplays);
  }
  EXPECT_NE(savedAfterRecording, storedBeforeReplays);  // the recording did advance its own progress
}

TEST_F(ReplayRun, OtherStrokesGiveOtherStateHashes) {
  const std::string args = " --seed " + std::to_string(kSeed) + " --levels 1";
  StoreLevelIndex(0);
  const GameRun a = Play("--replay '" + WriteStrokes("a.json", 0) + "'" + args);
  StoreLevelIndex(0);
  const GameRun b = Play("--replay '" + WriteStrokes("b.json", 25) + "'" + args);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  ASSERT_EQ(a.levels.size(), 1u);
  ASSERT_EQ(b.levels.size(), 1u);
  EXPECT_EQ(a.levels[0]["level"], b.levels[0]["level"]);
  EXPECT_NE(a.levels[0]["stateHash"], b.levels[0]["stateHash"]);
}

// A --seed that disagrees with the record is overruled (the recorded seed plays) and said.
TEST_F(ReplayRun, ASeedThatDisagreesIsWarnedAboutAndTheRecordedOnePlays) {
  const std::string record = (dir / "run.rec").string();
  const GameRun recorded = Play("--replay '" + WriteStrokes("s.json", 0) + "' --record '" + record + "' --seed " +
                                std::to_string(kSeed) + " --levels 1");
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;

  const GameRun replayed = Play("--replay '" + record + "' --seed 77", "warning");
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_EQ(replayed.levels, recorded.levels);
  EXPECT_NE(replayed.err.find(record + ": /seed: the recorded seed 3 replaces --seed 77"), std::string::npos)
      << replayed.err;
}

// A record made by other code or on other data would play another duel: it is refused with status
// 2, naming both sides' versions, before anything is played or saved.
TEST_F(ReplayRun, ARecordOfOtherCodeOrDataIsRefusedNamingTheVersions) {
  const std::string record = (dir / "run.rec").string();
  const GameRun recorded = Play("--replay '" + WriteStrokes("s.json", 0) + "' --record '" + record + "' --seed " +
                                std::to_string(kSeed) + " --levels 1");
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  const Json original = Json::parse(ReadAll(record));
  const std::string code = original["code"], data = original["dataVersion"];
  ASSERT_EQ(code.size(), 16u);
  const std::string savedBefore = ReadAll(dir / "data" / "prefs.json");

  const std::pair<const char*, std::string> cases[] = {
      {"code", "/code: recorded by another build of the game (code 00000000deadbeef, data " + data},
      {"dataVersion", "/dataVersion: recorded by another build of the game (code " + code + ", data 0000000000000000"},
  };
  for (const auto& [field, expected] : cases) {
    SCOPED_TRACE(field);
    Json file = original;
    file[field] = std::string(field) == "code" ? "00000000deadbeef" : "0000000000000000";
    std::ofstream(record) << file.dump(1);
    const GameRun replayed = Play("--replay '" + record + "'");
    EXPECT_EQ(replayed.exitCode, 2);
    EXPECT_TRUE(replayed.levels.empty());
    EXPECT_NE(replayed.err.find(record + ": " + expected), std::string::npos) << replayed.err;
    EXPECT_NE(replayed.err.find("; this is code " + code + ", data " + data), std::string::npos) << replayed.err;
    EXPECT_EQ(ReadAll(dir / "data" / "prefs.json"), savedBefore);
  }
}

TEST_F(ReplayRun, AnUnreadableRecordEndsWithStatusTwoNamingFileFieldAndReason) {
  const std::string header = R"("format": "bamboo-duel-record", "version": 1, "build": "b", "dataVersion": "d",)";
  const std::string screen = R"("screen": {"width": 540, "height": 960, "refreshRate": {"numerator": 60, "denominator": 1}},)";
  const std::string cases[][2] = {  // the file, and its error after "<file>: "
      {"{\"pointerEvents\": [", "not valid JSON"},
      {"{" + header + R"("seed": -1})", "/seed: expected an integer 0..4294967295"},
      {R"({"format": "bamboo-duel-record", "version": 3})", "/version: version 3 is not supported"},
      {"{" + header + R"("seed": 1, "levels": 1, "frames": 0, "screen": {"width": 0}})",
       "/screen/width: expected an integer 1..65535"},
      {"{" + header + R"("seed": 1, "levels": 1, "frames": 0, )" + screen + R"("preferences": {"levelIndex": "two"}})",
       "/preferences/levelIndex: expected an integer"},
      {"{" + header + R"("seed": 1, "levels": 1, "frames": 0, )" + screen + R"("preferences": {}, "pointerEvents": [{}]})",
       "/pointerEvents/0/t: expected a finite number"},
  };
  const std::string path = (dir / "bad.rec").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    std::ofstream(path, std::ios::trunc) << c[0];
    const GameRun run = Play("--replay '" + path + "'");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.levels.empty());
    EXPECT_NE(run.err.find(path + ": " + c[1]), std::string::npos) << run.err;
  }
  const GameRun missing = Play("--replay '" + (dir / "none.rec").string() + "'");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find((dir / "none.rec").string()), std::string::npos) << missing.err;
}

}  // namespace
