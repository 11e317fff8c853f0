/*
 * Takes run records through their JSON text and their files in both directions: formatting and
 * saving, then parsing and loading, with key names checked as a separate step. Most tests start
 * from Sample(), a valid record, and change one thing in it, so that a refusal comes from that
 * change. Load errors begin with the path and, for bad content, go on with the JSON pointer of the
 * member at fault; a refused load leaves the caller's record as it was. Tests that touch the disk
 * use the RecordFile fixture, which gives each of them its own temporary folder.
 */
#include "platform/app/RunRecord.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/JsonNesting.h"

namespace platform {
namespace {

class RecordFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep the folder apart from those of other tests
    // and of other processes running at the same time.
    dir_ = std::filesystem::temp_directory_path() /
           ("bamboo-record-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  // Removes whatever a test left behind, fifos and links included; a link is removed itself, not
  // followed.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  // Binary, so that texts compare byte for byte. A file that cannot be opened reads as an empty
  // string rather than failing.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path dir_;
};

// A valid record whose values sit at awkward places: the largest 32-bit seed, fractions such as
// 1/3 with no finite decimal form, a negative zero and a float close to the largest one. Other
// tests address its members by position and count on its four frame times, so changing it means
// going through their expected messages too.
RunRecord Sample() {
  RunRecord r;
  r.complete = true;
  r.build = "0.1.0+abc1234";
  r.code = "5eed5eed5eed5eed";
  r.dataVersion = "00ff00ff00ff00ff";
  r.seed = 4294967295u;
  r.levels = 3;
  r.frames = 600;
  r.screenWidth = 1080;
  r.screenHeight = 1920;
  // 59940 / 1000 = 59.94 Hz, a rate that only a fraction can hold exactly.
  r.refreshRate = {59940, 1000};
  // The slash and the tilde need escaping in a JSON pointer: this key is addressed as
  // /preferences/a~1b~0c below.
  r.preferences = {{"levelIndex", 7}, {"a/b~c", -2}};
  // Three events share the time 0.5. Equal times are allowed, only going back is refused, and
  // their order in the list must survive.
  r.pointerEvents = {{1.0 / 3, 0, PointerPhase::Down, {0.1f, 959.9f}},
                     {0.5, 0, PointerPhase::Move, {-0.0f, 3.4e38f}},
                     {0.5, 0, PointerPhase::Up, {270, 480}},
                     {0.5, 0, PointerPhase::Leave, {270, 480}}};
  r.frameTimes = {1.0 / 60, 0.0161, 1.0 / 3, 0};  // a windowed run's own frames
  // Frames count from 1 and may repeat. The last key is at frame 4, the last one that the four
  // frame times above allow.
  r.keys = {{2, "Escape"}, {2, "focus-lost"}, {4, "M"}};
  return r;
}

TEST_F(RecordFile, ACompleteRecordIsReadableJsonAndReadsBackBitForBit) {
  const RunRecord r = Sample();
  std::string error;
  ASSERT_TRUE(SaveRunRecord(File("run.rec"), r, error)) << error;
  const std::string text = Read(File("run.rec"));
  // The header in a fixed order, one member and one event per line.
  EXPECT_EQ(text.rfind("{\n \"format\": \"bamboo-duel-record\",\n \"version\": 2,\n \"build\": \"0.1.0+abc1234\",\n"
                       " \"code\": \"5eed5eed5eed5eed\",\n \"dataVersion\": \"00ff00ff00ff00ff\",\n \"seed\": 4294967295,\n \"levels\": 3,\n"
                       " \"frames\": 600,\n",
                       0),
            0u)
      << text;
  // Whole coordinates are written with ".0", and the event fills a line of its own.
  EXPECT_NE(text.find("\n  {\"t\":0.5,\"id\":0,\"phase\":\"up\",\"x\":270.0,\"y\":480.0},\n"), std::string::npos) << text;

  RunRecord back;
  ASSERT_TRUE(LoadRunRecord(File("run.rec"), back, error)) << error;
  EXPECT_TRUE(back.complete);
  EXPECT_EQ(back.build, r.build);
  EXPECT_EQ(back.code, r.code);
  EXPECT_EQ(back.dataVersion, r.dataVersion);
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.levels, r.levels);
  EXPECT_EQ(back.frames, r.frames);
  EXPECT_EQ(back.screenWidth, r.screenWidth);
  EXPECT_EQ(back.screenHeight, r.screenHeight);
  EXPECT_EQ(back.refreshRate.numerator, r.refreshRate.numerator);
  EXPECT_EQ(back.refreshRate.denominator, r.refreshRate.denominator);
  EXPECT_EQ(back.preferences, r.preferences);
  EXPECT_EQ(back.frameTimes, r.frameTimes);  // bit for bit
  // An ASSERT, because the loop indexes back.keys by the size of r.keys; the pointer events below
  // are guarded the same way.
  ASSERT_EQ(back.keys.size(), r.keys.size());
  for (size_t i = 0; i < r.keys.size(); ++i) {
    EXPECT_EQ(back.keys[i].frame, r.keys[i].frame);
    EXPECT_EQ(back.keys[i].key, r.keys[i].key);
  }
  ASSERT_EQ(back.pointerEvents.size(), r.pointerEvents.size());
  for (size_t i = 0; i < r.pointerEvents.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.pointerEvents[i].time, r.pointerEvents[i].time);
    EXPECT_EQ(back.pointerEvents[i].pointerId, r.pointerEvents[i].pointerId);
    EXPECT_EQ(back.pointerEvents[i].phase, r.pointerEvents[i].phase);
    EXPECT_EQ(back.pointerEvents[i].position, r.pointerEvents[i].position);
    // -0.0f == 0.0f holds, so the comparison above would not notice a lost sign.
    EXPECT_EQ(std::signbit(back.pointerEvents[i].position.x), std::signbit(r.pointerEvents[i].position.x));
  }
  // Formatting what was read must give the same text again, which also covers any written member
  // not compared above.
  EXPECT_EQ(FormatRunRecord(back), text);
}

TEST_F(RecordFile, ABarePointerScriptIsInputOnly) {
  std::ofstream(File("strokes.json")) << R"({"pointerEvents": [{"t": 2, "id": 1, "phase": "down", "x": 5, "y": 6}]})";
  RunRecord r;
  std::string error;
  ASSERT_TRUE(LoadRunRecord(File("strokes.json"), r, error)) << error;
  EXPECT_FALSE(r.complete);
  ASSERT_EQ(r.pointerEvents.size(), 1u);
  EXPECT_EQ(r.pointerEvents[0].pointerId, 1);
  // A script stays a script when written back: no header is added, and the integers of the input
  // come out as 2.0, 5.0 and 6.0.
  EXPECT_EQ(FormatRunRecord(r), "{\n \"pointerEvents\": [\n  {\"t\":2.0,\"id\":1,\"phase\":\"down\",\"x\":5.0,\"y\":6.0}\n ]\n}\n");
}

// A record from before records named their code still reads: its code is empty, which the replay
// then judges by its build (Replay.h).
TEST_F(RecordFile, AVersionOneRecordReadsWithoutACodeVersion) {
  nlohmann::json doc = nlohmann::json::parse(FormatRunRecord(Sample()));
  // This json type sorts members by name when dumped, so the reader also meets them in another
  // order than FormatRunRecord writes.
  doc["version"] = 1;
  doc.erase("code");
  std::ofstream(File("old.rec")) << doc.dump(1);
  RunRecord back;
  std::string error;
  ASSERT_TRUE(LoadRunRecord(File("old.rec"), back, error)) << error;
  EXPECT_TRUE(back.complete);
  EXPECT_EQ(back.build, "0.1.0+abc1234");
  EXPECT_EQ(back.code, "");
  EXPECT_EQ(back.pointerEvents.size(), Sample().pointerEvents.size());
}

TEST_F(RecordFile, MalformedRecordsAreRefusedNamingTheFieldAndTheReason) {
  // A valid record with one member replaced (or removed, for a null replacement).
  const auto with = [](const char* key, const char* json) {
    // The key is a JSON pointer, and each call starts from a fresh Sample(), so changes do not add
    // up. Removal erases by member name and so works for members of objects, not for array
    // elements; a literal null cannot be put in this way.
    nlohmann::json doc = nlohmann::json::parse(FormatRunRecord(Sample()));
    const nlohmann::json::json_pointer at(key);
    if (std::string(json) == "null")
      doc[at.parent_pointer()].erase(at.back());
    else
      doc[at] = nlohmann::json::parse(json);
    return doc.dump();
  };
  // The keys written before the frame times they must lie within (checked once both are read).
  const std::string keysFirst = [] {
    // ordered_json keeps insertion order, so erasing frameTimes and adding it again moves it
    // behind the keys. Frame 5 is one past the four frame times, which the reader can tell only
    // after reading both.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(FormatRunRecord(Sample()));
    nlohmann::ordered_json frames = doc["frameTimes"];
    doc.erase("frameTimes");
    doc["keys"][2]["frame"] = 5;
    doc["frameTimes"] = frames;
    return doc.dump();
  }();
  nlohmann::json tooManyKeys = nlohmann::json::array(), tooManyPrefs = nlohmann::json::object();
  // One over each limit: 17 keys before the same frame, where index 16 is the first too many, and
  // 257 preferences against 256.
  for (int i = 0; i < 17; ++i) tooManyKeys.push_back({{"frame", 2}, {"key", "M"}});
  for (int i = 0; i < 257; ++i) tooManyPrefs[std::string("p").append(std::to_string(i))] = i;
  std::string deep = ": /x";
  // The record's object is level 1 and the array at /x level 2, so the 511 "/0" steps added here
  // lead to level 513, the first one too deep. The text below spells out 512 and has to change
  // along with kMaxJsonDepth.
  for (int i = 1; i < kMaxJsonDepth; ++i) deep += "/0";
  deep += ": nested deeper than 512 levels";
  // Each pair is the file's text and the start of the error expected after the path. The last text
  // puts its brackets right behind the opening brace, so the depth is refused before the missing
  // key further on is noticed. Its expected text points into `deep`, which must not change from
  // here on.
  const std::pair<std::string, const char*> cases[] = {
      {"[1]", ": /pointerEvents: expected an array"},
      {with("/format", "\"other\""), ": /format: expected \"bamboo-duel-record\""},
      {with("/version", "0"), ": /version: expected an integer 1.."},
      {with("/version", "3"), ": /version: version 3 is not supported (this build reads 1 to 2)"},
      {with("/code", "null"), ": /code: expected a string"},
      {with("/build", "7"), ": /build: expected a string"},
      {with("/dataVersion", "null"), ": /dataVersion: expected a string"},
      {with("/seed", "4294967296"), ": /seed: expected an integer 0..4294967295"},
      {with("/seed", "1.5"), ": /seed: expected an integer"},
      {with("/levels", "-1"), ": /levels: expected an integer 0.."},
      {with("/frames", "null"), ": /frames: expected an integer"},
      {with("/screen", "[540, 960]"), ": /screen: expected an object"},
      {with("/screen/height", "70000"), ": /screen/height: expected an integer 1..65535"},
      {with("/screen/refreshRate", "null"), ": /screen/refreshRate: expected an object"},
      {with("/screen/refreshRate/denominator", "-1"), ": /screen/refreshRate/denominator: expected an integer 0.."},
      // A replay at a billion frames a second never ends; at one frame in a thousand seconds it
      // plays nothing.
      {with("/screen/refreshRate", R"({"numerator": 4294967295, "denominator": 1})"),
       ": /screen/refreshRate: expected 1 .. 1000 Hz, got 4.29497e+09"},
      {with("/screen/refreshRate", R"({"numerator": 1001, "denominator": 1})"),
       ": /screen/refreshRate: expected 1 .. 1000 Hz, got 1001"},
      {with("/screen/refreshRate", R"({"numerator": 60, "denominator": 1000})"),
       ": /screen/refreshRate: expected 1 .. 1000 Hz, got 0.06"},
      {with("/screen/refreshRate", R"({"numerator": 0, "denominator": 1})"),
       ": /screen/refreshRate: expected 1 .. 1000 Hz, got 0"},
      {with("/preferences", "[]"), ": /preferences: expected an object"},
      {with("/preferences/a~1b~0c", "2147483648"), ": /preferences/a~1b~0c: expected an integer"},
      {with("/pointerEvents/1/id", "18446744073709551615"), ": /pointerEvents/1/id: expected a 32-bit integer"},
      {with("/pointerEvents/0/x", "1e39"), ": /pointerEvents/0/x: expected a finite number"},
      {with("/pointerEvents/0/y", "null"), ": /pointerEvents/0/y: expected a finite number"},
      {with("/pointerEvents/2/phase", "\"tap\""), ": /pointerEvents/2/phase: expected \"down\""},
      {with("/pointerEvents/1/t", "0.25"), ": /pointerEvents/1/t: events must be in time order"},
      {with("/frameTimes", "{}"), ": /frameTimes: expected an array"},
      {with("/frameTimes/1", "-0.01"), ": /frameTimes/1: expected seconds 0..1"},
      {with("/frameTimes/2", "\"soon\""), ": /frameTimes/2: expected seconds 0..1"},
      {with("/keys/0/frame", "0"), ": /keys/0/frame: expected an integer 1.."},
      {with("/keys/1/key", "null"), ": /keys/1/key: expected a string"},
      {with("/keys/2/frame", "1"), ": /keys/2/frame: keys must be in frame order"},
      // Keys pause and resume the game; without the recorded frames a replay that paused would
      // never end, and a key beyond them was never seen by the run.
      {with("/frameTimes", "null"), ": /keys: keys need the frames they came before, and /frameTimes is missing"},
      {with("/keys/2/frame", "5"), ": /keys/2/frame: expected a frame 1..4 of /frameTimes, got 5"},
      {keysFirst, ": /keys/2/frame: expected a frame 1..4 of /frameTimes, got 5"},
      {with("/keys", tooManyKeys.dump().c_str()), ": /keys/16: more than 16 keys before frame 2"},
      {with("/preferences", tooManyPrefs.dump().c_str()), ": /preferences: expected at most 256 members"},
      {with("/keys/2/key", "null").insert(1, "\"x\": " + std::string(87000, '[') + std::string(87000, ']') + ","),
       deep.c_str()},
  };
  const std::string path = File("bad.rec");
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    // The stream is a temporary, closed at the end of the statement, so the whole text is in the
    // file before it is loaded.
    std::ofstream(path, std::ios::trunc) << text;
    RunRecord r;
    // A value that Sample() does not have: a load that filled in the record before finding the
    // fault would overwrite it.
    r.seed = 99;
    std::string error;
    EXPECT_FALSE(LoadRunRecord(path, r, error));
    EXPECT_EQ(error.rfind(path + expected, 0), 0u) << error;
    EXPECT_EQ(r.seed, 99u);  // unchanged
  }
}

// A record read in one pass keeps what the DOM reader kept: members it does not know are passed
// over whatever their size or depth (a later build may add some), and a frame-time list that is
// there but empty (a windowed run of no frames) is told apart from none at all.
TEST_F(RecordFile, UnknownMembersArePassedOverAndAnEmptyFrameListIsKept) {
  // Sets the member at the pointer, adding it if it is not there, unlike the helper of the
  // previous test, which can also remove one.
  const auto with = [](const char* key, const nlohmann::json& value) {
    nlohmann::json doc = nlohmann::json::parse(FormatRunRecord(Sample()));
    doc[nlohmann::json::json_pointer(key)] = value;
    return doc.dump();
  };
  nlohmann::json big = nlohmann::json::array();
  // The entries look like real keys with a frame and a key, but the key is an array. Were they
  // taken for members of /keys, the record would be refused.
  for (int i = 0; i < 100000; ++i) big.push_back({{"frame", i}, {"key", nlohmann::json::array({i, "x"})}});
  nlohmann::json nested = 1;
  // 200 levels plus the few around them stay below the depth limit, which holds for unknown
  // members too.
  for (int i = 0; i < 200; ++i) nested = nlohmann::json::array({nested});
  const std::string accepted[] = {
      with("/buildIdentity", {{"commit", "abc"}, {"flags", {1, 2, 3}}}),
      with("/extra", big),
      with("/screen/extra", nested),
      with("/screen/refreshRate/extra", {{"deeper", {{"still", nested}}}}),
      with("/pointerEvents/1/pressure", {0.5, {{"x", 1}}}),
      with("/keys/0/modifiers", {"Shift"}),
  };
  for (const std::string& text : accepted) {
    RunRecord r;
    std::string error;
    // The text is cut to 200 characters in the message because the one with the big array is huge.
    ASSERT_TRUE(ParseRunRecord(text, "run.rec", r, error)) << error << " " << text.substr(0, 200);
    // Equal text means that the known members were all kept and the unknown ones dropped.
    EXPECT_EQ(FormatRunRecord(r), FormatRunRecord(Sample()));
  }

  RunRecord none = Sample(), empty = Sample();
  none.frameTimes.clear();
  // Keys are refused without frame times, so they have to go as well.
  none.keys.clear();
  empty = none;
  // Sample() leaves this flag alone and its times are still written, so a non-empty list needs no
  // flag. It counts only for an empty list: with it "frameTimes": [] is written, without it
  // nothing.
  empty.hasFrameTimes = true;
  const std::string noneText = FormatRunRecord(none), emptyText = FormatRunRecord(empty);
  EXPECT_EQ(noneText.find("frameTimes"), std::string::npos) << noneText;
  EXPECT_NE(emptyText.find("\n \"frameTimes\": [],\n"), std::string::npos) << emptyText;
  for (const auto& [text, has] : {std::pair{noneText, false}, std::pair{emptyText, true}}) {
    RunRecord back;
    std::string error;
    ASSERT_TRUE(ParseRunRecord(text, "run.rec", back, error)) << error;
    EXPECT_EQ(back.hasFrameTimes, has);
    EXPECT_TRUE(back.frameTimes.empty());
    EXPECT_EQ(FormatRunRecord(back), text);
  }
}

// When the game names the keys it reacts to, a record naming another is refused: a misspelt key
// would replay as nothing at all.
TEST(RecordKeys, OnlyTheGamesKeysAndTheFocusKeysAreKnown) {
  // The focus keys are not in this list and are accepted all the same; the messages below name
  // them after the game's own.
  const std::vector<std::string> known = {"Escape", "P"};
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::string> known;
    std::string error;  // empty: accepted
  };
  // Names must match exactly, including case: "escape" is not "Escape". The message names the
  // first unknown key by its index and lists what would have been accepted.
  const Case cases[] = {
      {{"Escape", "focus-lost", "P", "focus-gained"}, known, ""},
      {{"Escape", "Escapee"}, known,
       "run.rec: /keys/1/key: unknown key \"Escapee\" (expected \"Escape\", \"P\", \"focus-lost\" or \"focus-gained\")"},
      {{"escape"}, known,
       "run.rec: /keys/0/key: unknown key \"escape\" (expected \"Escape\", \"P\", \"focus-lost\" or \"focus-gained\")"},
      {{"Anything", ""}, {}, ""},  // a game that names no keys takes them all
  };
  for (const Case& c : cases) {
    RunRecord r = Sample();
    r.keys.clear();
    for (const std::string& k : c.keys) r.keys.push_back({1, k});
    std::string error;
    EXPECT_EQ(CheckRecordKeyNames(r, "run.rec", c.known, error), c.error.empty());
    // The whole text is compared here, and an accepted record must leave the error empty.
    EXPECT_EQ(error, c.error);
  }
}

// What stands at the target when the run ends and is no regular file is left as it is; a write that
// fails says why, with the system's reason, and leaves no file behind.
TEST_F(RecordFile, ARecordIsWrittenOnlyAsARegularFileAndAFailureSaysWhy) {
  const std::string fifo = File("fifo.rec"), link = File("link.rec"), kept = File("kept");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(kept) << "mine";
  // Writing through this link would overwrite "mine" in the file it points to.
  std::filesystem::create_symlink(kept, link);
  // The last path lies in a folder that does not exist. Its message names the temporary file,
  // which the save creates before the target, so DurableTempFile must give the same name here as
  // inside SaveRunRecord.
  const std::pair<std::string, std::string> cases[] = {
      {fifo, fifo + ": not a regular file; the record is not written"},
      {link, link + ": not a regular file; the record is not written"},
      {File("gone/run.rec"), File("gone/run.rec") + ": cannot be saved: cannot create " +
                                 DurableTempFile(File("gone/run.rec")).string() + ": No such file or directory"},
  };
  for (const auto& [path, expected] : cases) {
    std::string error;
    EXPECT_FALSE(SaveRunRecord(path, Sample(), error));
    EXPECT_EQ(error, expected);
  }
  // symlink_status looks at the entry itself; status would follow the link and report the regular
  // file behind it.
  EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(fifo)));
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(link)));
  EXPECT_EQ(Read(kept), "mine");
  // A failed save does not create the missing folder either.
  EXPECT_FALSE(std::filesystem::exists(File("gone")));
  // A regular file there is replaced whole.
  std::string error;
  ASSERT_TRUE(SaveRunRecord(kept, Sample(), error)) << error;
  EXPECT_EQ(Read(kept), FormatRunRecord(Sample()));
}

// Only a regular file of a size a record can have is read: a device would be read for ever, a
// 100 MB script whole into memory.
TEST_F(RecordFile, AFileThatIsNoRegularFileOfARecordsSizeIsNotRead) {
  const std::string fifo = File("fifo.rec"), big = File("big.rec");
  // A plain open for reading blocks on a fifo that has no writer, so a loader that opened it that
  // way before checking its type would hang this test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(big).close();
  // One byte over the limit, the smallest size that must be refused.
  std::filesystem::resize_file(big, RunRecord::kMaxBytes + 1);  // sparse: costs no disk
  const std::pair<std::string, std::string> cases[] = {
      {File("none.rec"), "No such file or directory"},
      {"/dev/zero", "not a regular file"},
      {fifo, "not a regular file"},
      {big, "larger than " + std::to_string(RunRecord::kMaxBytes) + " bytes"},
  };
  for (const auto& [path, why] : cases) {
    RunRecord r;
    std::string error;
    EXPECT_FALSE(LoadRunRecord(path, r, error));
    // Compared whole: these refusals concern the file, so no JSON pointer follows the path.
    EXPECT_EQ(error, path + ": cannot be read: " + why);
  }
}

}  // namespace
}  // namespace platform
