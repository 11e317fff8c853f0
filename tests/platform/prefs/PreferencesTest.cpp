#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "PrefsPayload.h"
#include "platform/core/JsonNesting.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Errors(const LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& e : log.Entries())
    if (e.level == LogLevel::Error || e.level == LogLevel::Exception) out.push_back(e.text);
  return out;
}

// Files in `dir` whose names start with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  return out;
}

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("bamboo-prefs-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path File() const { return dir_ / "prefs.json"; }

  fs::path dir_;
};

TEST_F(PreferencesTest, ValuesSurviveAReopenAndKeepTheirKinds) {
  Preferences::Open(dir_);
  EXPECT_EQ(Preferences::DataDir(), dir_);
  EXPECT_FALSE(Preferences::HasKey("levelIndex"));
  EXPECT_EQ(Preferences::GetInt("levelIndex"), 0);
  EXPECT_EQ(Preferences::GetInt("levelIndex", -5), -5);
  Preferences::SetInt("levelIndex", 7);
  const std::string record = R"({"testVersion":3,"userId":"0f8fad5b-d9cb-469f-a165-70867728950e","sentInstallReferrer":false})";
  Preferences::SetString("Morup.HyperCasual.CpiTestKit.SaveData", record);
  Preferences::SetString("名前", "侍");
  Preferences::SetInt("min", INT_MIN);
  EXPECT_TRUE(Preferences::Save());

  Preferences::Open(dir_);  // as a new run would
  EXPECT_EQ(Preferences::GetInt("levelIndex"), 7);
  EXPECT_EQ(Preferences::GetString("Morup.HyperCasual.CpiTestKit.SaveData"), record);
  EXPECT_EQ(Preferences::GetString("名前"), "侍");
  EXPECT_EQ(Preferences::GetInt("min"), INT_MIN);
  // Asked for as the other kind: the default.
  EXPECT_EQ(Preferences::GetInt("名前", 42), 42);
  EXPECT_EQ(Preferences::GetString("levelIndex", "none"), "none");
  EXPECT_EQ(nlohmann::json::parse(ReadFile(File()))["levelIndex"], 7);

  Preferences::SetString("levelIndex", "now a string");
  Preferences::DeleteKey("min");
  Preferences::Open(dir_);
  EXPECT_EQ(Preferences::GetString("levelIndex"), "now a string");
  EXPECT_FALSE(Preferences::HasKey("min"));
  EXPECT_TRUE(Preferences::HasKey("名前"));

  Preferences::DeleteAll();
  Preferences::Open(dir_);
  EXPECT_FALSE(Preferences::HasKey("名前"));
  EXPECT_EQ(nlohmann::json::parse(ReadFile(File())), nlohmann::json::object());
}

// "/0" for each array level below a member, up to the first level beyond the nesting limit.
std::string DeepPointer() {
  std::string s;
  for (int i = 1; i < platform::kMaxJsonDepth; ++i) s += "/0";
  return s;
}

TEST_F(PreferencesTest, ACorruptFileIsKeptAsideLoggedAndTheStoreStartsEmpty) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"torn JSON", R"({"levelIndex": 3, "pay)",
       "malformed JSON: parse error at line 1, column 23: syntax error while parsing object key - invalid string: "
       "missing closing quote; last read: '\"pay'; expected string literal"},
      {"empty file", "",
       "malformed JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
       "expected '[', '{', or a literal"},
      {"not an object", "[1, 2]", "expected an object of integers and strings"},
      {"a fraction", R"({"levelIndex": 1.5})", "/levelIndex: expected an integer or a string"},
      {"a bool", R"({"ok": 1, "levelIndex": true})", "/levelIndex: expected an integer or a string"},
      {"beyond int", R"({"levelIndex": 3000000000})", "/levelIndex: expected an integer or a string"},
      {"nested 87,000 deep", "{\"levelIndex\": 1, \"x\": " + std::string(87000, '[') + std::string(87000, ']') + "}",
       "/x" + DeepPointer() + ": nested deeper than 512 levels"},
      {"binary garbage", "\xff\xfe\x13",
       "malformed JSON: parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: "
       "'\xFF'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(File(), std::ios::binary) << c.bytes;
    LogCapture log;
    Preferences::Open(dir_);
    EXPECT_FALSE(Preferences::HasKey("levelIndex"));
    EXPECT_FALSE(fs::exists(File()));
    auto aside = FilesStartingWith(dir_, "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), c.bytes);  // nothing of it is lost
    EXPECT_EQ(Errors(log), std::vector<std::string>{File().string() + ": " + c.reason + "; kept as " +
                                                    aside[0].filename().string() + ", preferences start empty"});
    Preferences::SetInt("levelIndex", 1);
    Preferences::Open(dir_);
    EXPECT_EQ(Preferences::GetInt("levelIndex"), 1);
    EXPECT_EQ(Errors(log).size(), 1u);
  }
}

TEST_F(PreferencesTest, AKeyOrStringThatIsNotUtf8IsRefusedAndTheStoreStaysWritable) {
  Preferences::Open(dir_);
  Preferences::SetString("name", "Kenji");
  LogCapture log;
  Preferences::SetString("name", "\xff\xfe");       // a bad value leaves the old one
  Preferences::SetString("bad\xc3", "text");        // a bad key (a cut-off sequence)
  Preferences::SetInt("level\x80", 3);
  EXPECT_EQ(Errors(log), (std::vector<std::string>{
                             "preference \"name\" not stored: the value is not valid UTF-8",
                             "preference \"bad\xef\xbf\xbd\" not stored: the key is not valid UTF-8",
                             "preference \"level\xef\xbf\xbd\" not stored: the key is not valid UTF-8"}));
  Preferences::SetInt("levelIndex", 2);  // later writes still reach the file
  Preferences::Open(dir_);
  EXPECT_EQ(Preferences::GetString("name"), "Kenji");
  EXPECT_EQ(Preferences::GetInt("levelIndex"), 2);
  EXPECT_FALSE(Preferences::HasKey("bad\xc3"));
  EXPECT_EQ(Errors(log).size(), 3u);
  EXPECT_TRUE(FilesStartingWith(dir_, "prefs.json.corrupt-").empty());
}

TEST_F(PreferencesTest, ASecondCorruptFileGetsItsOwnName) {
  fs::create_directories(dir_);
  std::ofstream(File()) << "{";
  Preferences::Open(dir_);
  std::ofstream(File()) << "[";
  Preferences::Open(dir_);
  auto aside = FilesStartingWith(dir_, "prefs.json.corrupt-");
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_NE(ReadFile(aside[0]), ReadFile(aside[1]));
}

TEST_F(PreferencesTest, ALeftoverTemporaryFileIsIgnored) {
  fs::create_directories(dir_);
  std::ofstream(File()) << R"({"levelIndex": 4})";
  std::ofstream(dir_ / "prefs.json.tmp") << R"({"levelIndex": 5, "half)";
  LogCapture log;
  Preferences::Open(dir_);
  EXPECT_EQ(Preferences::GetInt("levelIndex"), 4);
  EXPECT_TRUE(Errors(log).empty());
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
}

// Another game on the same folder replaces prefs.json between this run's reads and writes: each
// write keeps what the other stored and this run did not touch, and progress never goes down.
TEST_F(PreferencesTest, AnotherGamesWritesAreKeptAndProgressNeverGoesDown) {
  Preferences::KeepHigher("progress");
  Preferences::SetStringMerge("record", [](const std::string& theirs, const std::string& mine) {
    return theirs + "|" + mine;
  });
  struct Case {
    const char* what;
    const char* before;  // the file when this run opens it
    const char* other;   // what the other game then stores ("" for nothing)
    std::function<void()> act;
    const char* after;   // the file afterwards, and what this run then reads
  };
  const std::vector<Case> cases = {
      {"a key the other added is kept", R"({"progress": 3})", R"({"progress": 3, "theirs": "x"})",
       [] { Preferences::SetString("mine", "y"); }, R"({"progress": 3, "theirs": "x", "mine": "y"})"},
      {"progress the other raised stays raised", R"({"progress": 3})", R"({"progress": 10})",
       [] { Preferences::SetInt("progress", 4); }, R"({"progress": 10})"},
      {"progress this run raised further", R"({"progress": 3})", R"({"progress": 5})",
       [] { Preferences::SetInt("progress", 6); }, R"({"progress": 6})"},
      {"a counter behind the other's stays behind it", R"({"progress": 3})", R"({"progress": 10})",
       [] {
         Preferences::SetInt("progress", 4);
         Preferences::SetInt("progress", 5);
         Preferences::SetInt("progress", 6);
       },
       R"({"progress": 10})"},
      {"alone, this run may lower it (a wrap-around)", R"({"progress": 3})", "",
       [] { Preferences::SetInt("progress", 0); }, R"({"progress": 0})"},
      {"without a rule this run's value wins", R"({"name": "a"})", R"({"name": "b"})",
       [] { Preferences::SetString("name", "c"); }, R"({"name": "c"})"},
      {"a key the other deleted stays deleted", R"({"progress": 3, "old": 1})", R"({"progress": 3})",
       [] { Preferences::SetInt("mine", 2); }, R"({"progress": 3, "mine": 2})"},
      {"a string rule combines both", R"({"record": "0"})", R"({"record": "A"})",
       [] { Preferences::SetString("record", "B"); }, R"({"record": "A|B"})"},
      {"a key this run deletes goes", R"({"old": 1})", R"({"old": 2, "theirs": 1})",
       [] { Preferences::DeleteKey("old"); }, R"({"theirs": 1})"},
      {"deleting all takes the other's keys too", R"({"progress": 3})", R"({"progress": 10, "theirs": 1})",
       [] { Preferences::DeleteAll(); }, R"({})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(File()) << c.before;
    Preferences::Open(dir_);
    if (*c.other) {
      std::ofstream(dir_ / "other.tmp") << c.other;
      fs::rename(dir_ / "other.tmp", File());  // as the other game's durable write ends
    }
    LogCapture log;
    c.act();
    EXPECT_TRUE(Errors(log).empty());
    const nlohmann::json after = nlohmann::json::parse(c.after);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(File())), after);
    for (const auto& [key, value] : after.items()) EXPECT_EQ(Preferences::ValueText(key), value.dump()) << key;
  }
}

// Another game holds the folder's lock in the middle of its own write (it has read the file and
// not yet written it): this run's write waits for it, then keeps what the other wrote.
TEST_F(PreferencesTest, AWriteWaitsForTheGameThatHoldsTheLock) {
  fs::create_directories(dir_);
  std::ofstream(File()) << R"({"levelIndex": 3})";
  Preferences::Open(dir_);
  int toHolder[2], fromHolder[2];
  ASSERT_EQ(::pipe(toHolder), 0);
  ASSERT_EQ(::pipe(fromHolder), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(toHolder[0], STDIN_FILENO);
    ::dup2(fromHolder[1], STDOUT_FILENO);
    for (int fd : {toHolder[0], toHolder[1], fromHolder[0], fromHolder[1]}) ::close(fd);
    ::execl(PREFS_WRITER, PREFS_WRITER, "--hold", dir_.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(toHolder[0]);
  ::close(fromHolder[1]);
  char byte = 0;
  ASSERT_EQ(::read(fromHolder[0], &byte, 1), 1) << "the holder did not take the lock";
  std::atomic<bool> done{false};
  bool stored = false;
  std::thread writer([&] {
    stored = Preferences::SetInt("mine", 1);
    done = true;
  });
  // Time for a write that ignored the lock to finish (a durable write takes milliseconds); one
  // that waits is still waiting however long this is.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done) << "the write did not wait for the lock";
  ASSERT_EQ(::write(toHolder[1], &byte, 1), 1);
  writer.join();
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::close(toHolder[1]);
  ::close(fromHolder[0]);
  EXPECT_TRUE(stored);
  EXPECT_EQ(nlohmann::json::parse(ReadFile(File())), nlohmann::json::parse(R"({"levelIndex": 3, "holder": 1, "mine": 1})"));
}

// Two writer processes on one folder at once, each counting under its own key, are killed after
// a while: each one's last acknowledged value is on disk, and the next Open clears away the
// temporary files the kills left.
TEST_F(PreferencesTest, TwoWritersAtOnceKeepEveryAcknowledgedValue) {
  constexpr int kAcks = 60;
  fs::create_directories(dir_);
  struct Writer {
    const char* key;
    pid_t pid = -1;
    int out = -1;
    std::int32_t last = 0;
  };
  std::vector<Writer> writers = {{"counter.a"}, {"counter.b"}};
  for (Writer& w : writers) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    w.pid = ::fork();
    ASSERT_GE(w.pid, 0);
    if (w.pid == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      ::execl(PREFS_WRITER, PREFS_WRITER, dir_.c_str(), "1", w.key, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    w.out = fds[0];
  }
  // Both are read in turn, so neither runs far ahead of the other and their writes interleave.
  for (int i = 0; i < kAcks; ++i)
    for (Writer& w : writers)
      ASSERT_EQ(::read(w.out, &w.last, sizeof w.last), static_cast<ssize_t>(sizeof w.last))
          << w.key << " stopped after " << w.last << " (a failed write ends it)";
  for (Writer& w : writers) {
    ASSERT_EQ(::kill(w.pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(w.pid, &status, 0), w.pid);
    EXPECT_TRUE(WIFSIGNALED(status)) << w.key << " ended by itself, status " << status;
    std::int32_t value;
    while (::read(w.out, &value, sizeof value) == sizeof value) w.last = value;
    ::close(w.out);
  }
  LogCapture log;
  Preferences::Open(dir_);
  EXPECT_TRUE(Errors(log).empty());
  for (const Writer& w : writers) EXPECT_GE(Preferences::GetInt(w.key, -1), w.last) << w.key;
  EXPECT_TRUE(FilesStartingWith(dir_, "prefs.json.tmp").empty());
}

// A game that opens the store while another game has it open says so; once that one is gone, it
// does not.
TEST_F(PreferencesTest, OpeningAStoreAnotherGameHasOpenSaysSo) {
  fs::create_directories(dir_);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    ::execl(PREFS_WRITER, PREFS_WRITER, dir_.c_str(), "1", "counter.other", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::int32_t value = 0;
  ASSERT_EQ(::read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value)) << "the writer did not start";
  const std::string told = "preferences: another game is running on " + dir_.string() + "; the two share it";
  LogCapture log;
  Preferences::Open(dir_);
  EXPECT_EQ(log.CountContaining(LogLevel::Info, told), 1);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
  ::close(fds[0]);
  log.Clear();
  Preferences::Open(dir_);
  EXPECT_EQ(log.CountContaining(LogLevel::Info, told), 0);
}

TEST_F(PreferencesTest, AnUnwritableFolderIsLoggedAndValuesLiveOnForTheRun) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "file") << "x";
  const fs::path blocked = dir_ / "file" / "data";  // below a regular file: cannot exist
  LogCapture log;
  Preferences::Open(blocked);
  EXPECT_FALSE(Preferences::SetInt("levelIndex", 9));  // kept in memory, but said not stored
  EXPECT_EQ(Preferences::GetInt("levelIndex"), 9);
  EXPECT_FALSE(Preferences::Save());
  auto errors = Errors(log);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].rfind("preferences folder " + blocked.string() + " cannot be created: ", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("preferences not saved: cannot create " + (blocked / "prefs.json.tmp").string(), 0), 0u)
      << errors[1];
}

// In place of the store, a FIFO is not waited on (nobody will ever write to it) and a file far
// too big to be a store is not read whole; the big one is kept aside like any unreadable store.
TEST_F(PreferencesTest, AStoreThatIsNoRegularFileOfASaneSizeIsNotReadAndNothingIsLost) {
  fs::create_directories(dir_);
  ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
  LogCapture log;
  Preferences::Open(dir_);
  EXPECT_EQ(Errors(log), std::vector<std::string>{File().string() +
                                                  ": cannot be read: not a regular file; preferences start empty"});
  EXPECT_TRUE(fs::is_fifo(File()));  // not ours to move
  fs::remove(File());

  const std::string big = R"({"levelIndex": 3, "pad": ")" + std::string(2u << 20, 'x') + "\"}";
  std::ofstream(File(), std::ios::binary) << big;
  log.Clear();
  Preferences::Open(dir_);
  EXPECT_FALSE(Preferences::HasKey("levelIndex"));
  auto aside = FilesStartingWith(dir_, "prefs.json.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(fs::file_size(aside[0]), big.size());
  EXPECT_EQ(Errors(log), std::vector<std::string>{File().string() + ": larger than 1048576 bytes; kept as " +
                                                  aside[0].filename().string() + ", preferences start empty"});
  EXPECT_TRUE(Preferences::SetInt("levelIndex", 4));
  Preferences::Open(dir_);
  EXPECT_EQ(Preferences::GetInt("levelIndex"), 4);
}

TEST(DefaultDataDirTest, FollowsXdgDataHomeThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  ::setenv("HOME", "/home/tester", 1);
  ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(DefaultDataDir(), fs::path("/data/xdg/bamboo-duel"));
  ::setenv("XDG_DATA_HOME", "relative/xdg", 1);  // not absolute: ignored
  EXPECT_EQ(DefaultDataDir(), fs::path("/home/tester/.local/share/bamboo-duel"));
  ::setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(DefaultDataDir(), fs::path("/home/tester/.local/share/bamboo-duel"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultDataDir(), fs::path("/home/tester/.local/share/bamboo-duel"));
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1); else ::unsetenv("HOME");
}

// A writer process is killed with SIGKILL at random moments, 200 times over. After each kill the
// store must read back whole, with the last acknowledged value or a later one.
TEST_F(PreferencesTest, KilledWritersNeverTearTheFileNorLoseAnAcknowledgedValue) {
  constexpr int kRounds = 200;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // Each round waits for 0-2 acknowledgements, then a further moment up to about one write cycle
  // (two durable writes take ~20 ms on an ext4 disk), so kills land anywhere in a write.
  std::uniform_int_distribution<int> acksFirst(0, 2);
  std::uniform_int_distribution<int> delayUs(0, 25000);
  fs::create_directories(dir_);
  int next = 1;
  int lastAck = 0;
  int totalAcks = 0, roundsWithoutAck = 0;
  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string first = std::to_string(next);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      ::execl(PREFS_WRITER, PREFS_WRITER, dir_.c_str(), first.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::int32_t value = 0;
    int acks = 0;
    for (int wanted = acksFirst(rng); acks < wanted; ++acks) {
      ASSERT_EQ(::read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value)) << "the writer stopped";
      ASSERT_GT(value, lastAck);
      lastAck = value;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
    // Everything acknowledged before the kill is still in the pipe.
    while (::read(fds[0], &value, sizeof value) == sizeof value) {
      ASSERT_GT(value, lastAck);
      lastAck = value;
      ++acks;
    }
    ::close(fds[0]);
    totalAcks += acks;
    if (acks == 0) ++roundsWithoutAck;

    LogCapture log;
    Preferences::Open(dir_);
    ASSERT_TRUE(Errors(log).empty()) << "round " << round << ": " << Errors(log)[0];
    if (lastAck == 0 && !Preferences::HasKey("counter")) continue;  // killed before the first write
    const int counter = Preferences::GetInt("counter", -1);
    ASSERT_GE(counter, lastAck) << "round " << round << " lost an acknowledged value";
    // The payload is written right after the counter: it belongs to this value or the one before.
    const std::string payload = Preferences::GetString("payload");
    ASSERT_TRUE(payload == prefs_test::Payload(counter) || payload == prefs_test::Payload(counter - 1) ||
                (counter == 1 && payload.empty()))
        << "round " << round << ": payload does not match counter " << counter;
    // Go on from where it stopped; a counter without its payload gets the payload first.
    next = payload == prefs_test::Payload(counter) ? counter + 1 : counter;
  }
  EXPECT_TRUE(FilesStartingWith(dir_, "prefs.json.corrupt-").empty());
  // The kills landed at many different moments: some before any write, most after several.
  EXPECT_GT(totalAcks, kRounds);
  EXPECT_GT(roundsWithoutAck, 0);
  EXPECT_LT(roundsWithoutAck, kRounds / 2);
  RecordProperty("acknowledged_writes", totalAcks);
}

}  // namespace
