// The saved level index survives the game being killed at any moment: the real executable plays
// headless autoplay levels and is SIGKILLed at random moments, over and over, each time continuing
// from the same data folder. A printed clear is a promise that its new index is stored.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "OneHitAssets.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// The sanitized build plays several times slower: fewer, longer rounds keep it to a few minutes.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 30;
constexpr int kMaxDelayMs = 6000;
#else
constexpr int kRounds = 200;
constexpr int kMaxDelayMs = 1000;
#endif

// What one killed run printed: the level lines, whole lines only (a line cut by the kill is not
// a report).
struct Round {
  int proven = 0;   // the highest index the printed clears prove stored (their level + 1)
  int clears = 0;
  int failures = 0;
  int firstLevel = -1;  // the index the first printed level was played at
  bool started = false;
  bool exitedByItself = false;
  bool clearSeen = false;  // a printed clear came before the kill
};

void TakeLines(std::string& pending, Round& round) {
  size_t end;
  while ((end = pending.find('\n')) != std::string::npos) {
    const std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    const Json j = Json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("level") || !j.contains("cleared")) continue;
    if (round.firstLevel < 0) round.firstLevel = j["level"].get<int>();
    if (j["cleared"].get<bool>()) {
      ++round.clears;
      round.proven = std::max(round.proven, j["level"].get<int>() + 1);
    } else {
      ++round.failures;
    }
  }
}

// However loaded the machine, a clear comes long before this.
constexpr auto kClearCeiling = std::chrono::seconds(120);

// Starts the game on `dataDir`, lets it run for `delay` while reading its lines, then kills it.
// With `afterAClear` the delay counts from the first printed clear (waited for up to
// kClearCeiling), so the round is sure to have stored one whatever the machine's load.
Round PlayAndKill(const fs::path& assets, const fs::path& dataDir, unsigned seed, std::chrono::milliseconds delay,
                  bool afterAClear) {
  Round round;
  int fds[2];
  if (::pipe(fds) != 0) return round;
  const std::string binary = std::string(BAMBOO_BINARY_DIR) + "/bamboo-duel";
  const std::string seedArg = std::to_string(seed);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return round;
  }
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    ::execl(binary.c_str(), binary.c_str(), "--headless", "--autoplay", "--levels", "1000000", "--seed",
            seedArg.c_str(), "--json", "--log-level", "error", "--assets", assets.c_str(), "--data-dir",
            dataDir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  round.started = true;
  std::string pending;
  char buffer[4096];
  Clock::time_point killAt = Clock::now() + (afterAClear ? kClearCeiling : delay);
  bool waiting = afterAClear;
  bool open = true;
  while (open) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) {
      open = false;  // the game ended by itself
    } else {
      pending.append(buffer, static_cast<size_t>(n));
      if (waiting && pending.find("\"cleared\":true") != std::string::npos) {
        waiting = false;
        killAt = Clock::now() + delay;
      }
    }
  }
  round.clearSeen = !waiting;
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  round.exitedByItself = !WIFSIGNALED(status);
  // Whatever it printed before it died is still in the pipe.
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) pending.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  TakeLines(pending, round);
  return round;
}

// The stored index, or nullopt when the store holds none yet; a failure when the file is there
// but does not read as a store with an integer index.
::testing::AssertionResult ReadIndex(const fs::path& dataDir, std::optional<int>& index) {
  index.reset();
  const fs::path file = dataDir / "prefs.json";
  if (!fs::exists(file)) return ::testing::AssertionSuccess();
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const Json j = Json::parse(text.str(), nullptr, false);
  if (!j.is_object()) return ::testing::AssertionFailure() << "prefs.json does not parse: " << text.str();
  if (!j.contains("levelIndex")) return ::testing::AssertionSuccess();
  if (!j["levelIndex"].is_number_integer())
    return ::testing::AssertionFailure() << "levelIndex is not an integer: " << j["levelIndex"].dump();
  index = j["levelIndex"].get<int>();
  return ::testing::AssertionSuccess();
}

TEST(KilledRun, TheSavedIndexIsNeverLostNorTornByAKill) {
  const fs::path work = fs::temp_directory_path() / ("bamboo-killed-" + std::to_string(::getpid()));
  fs::remove_all(work);
  const fs::path dataDir = work / "data";
  fs::create_directories(dataDir);
  const fs::path assets = flow_test::OneHitEnemyAssets(work / "assets");
  ASSERT_FALSE(assets.empty()) << "the fighter template holds no hit points";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // From right at start-up (before the store is even opened) to a few levels in, so kills land in
  // the boot, in play, in the wait after a clear and in the store's write.
  std::uniform_int_distribution<int> delayMs(0, kMaxDelayMs);

  int proven = 0;             // highest index a printed clear has promised
  std::optional<int> stored;  // as read after the previous kill
  int clears = 0, failures = 0, advances = 0;
  int clearRounds = 0;  // rounds killed only after a printed clear
  for (int i = 0; i < kRounds; ++i) {
    // Every fourth round waits for a clear first: those are the stores the floors below count on,
    // so they hold on a busy machine too. The others fall anywhere from the boot on.
    const bool afterAClear = i % 4 == 3;
    clearRounds += afterAClear;
    const Round round = PlayAndKill(assets, dataDir, rng(), std::chrono::milliseconds(delayMs(rng)), afterAClear);
    ASSERT_TRUE(round.started) << "round " << i << ": the game could not be started";
    ASSERT_FALSE(round.exitedByItself) << "round " << i << ": the game ended before it was killed";
    if (afterAClear) {
      ASSERT_TRUE(round.clearSeen) << "round " << i << ": no level was cleared within the ceiling";
    }
    // It went on from where the last one was killed.
    if (round.firstLevel >= 0) {
      ASSERT_EQ(round.firstLevel, stored.value_or(0)) << "round " << i;
    }
    clears += round.clears;
    failures += round.failures;
    proven = std::max(proven, round.proven);

    std::optional<int> index;
    ASSERT_TRUE(ReadIndex(dataDir, index)) << "round " << i;
    if (!index) {
      // Nothing stored yet is only fine while nothing was ever stored.
      ASSERT_FALSE(stored.has_value()) << "round " << i << ": the stored index " << *stored << " is gone";
      ASSERT_EQ(proven, 0) << "round " << i << ": a printed clear promised " << proven << ", nothing is stored";
      continue;
    }
    ASSERT_GE(*index, proven) << "round " << i << ": a printed clear promised " << proven;
    if (stored) {
      ASSERT_GE(*index, *stored) << "round " << i << ": the index went back";
    }
    // Only clears raise it, one step each: never past this round's printed clears plus the one a
    // kill may have caught between the store and its line.
    ASSERT_LE(*index, stored.value_or(0) + round.clears + 1) << "round " << i;
    if (stored && *index > *stored) ++advances;
    stored = index;
  }
  EXPECT_TRUE(std::none_of(fs::directory_iterator(dataDir), fs::directory_iterator(),
                           [](const fs::directory_entry& e) {
                             return e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0;
                           }))
      << "a store was found torn and put aside";
  // Not vacuous: levels were played to their end and clears were stored across the kills (at least
  // one per round that waited for one; the first round's store is no advance, nothing was before).
  EXPECT_GE(clears, clearRounds);
  EXPECT_GE(advances, clearRounds - 1);
  EXPECT_GE(stored.value_or(0), clears);
  RecordProperty("clears", clears);
  RecordProperty("failures", failures);
  RecordProperty("final_index", stored.value_or(0));
  std::printf("%d rounds: %d clears and %d failures printed, index %d\n", kRounds, clears, failures,
              stored.value_or(0));
  fs::remove_all(work);
}

}  // namespace
