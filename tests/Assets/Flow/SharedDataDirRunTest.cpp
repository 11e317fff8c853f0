// Two games on one data folder at once: the real executable, twice, plays headless autoplay levels
// side by side on the same --data-dir, round after round. Every clear either printed is on disk
// afterwards (the stored index is past it), the stored index never goes back (read whenever a
// game prints), and neither game reports a failure.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "OneHitAssets.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 6;
#else
constexpr int kRounds = 20;
#endif

struct Game {
  pid_t pid = -1;
  int out = -1;  // its stdout
  int err = -1;  // its stderr
  std::string printed, errors;
  int status = -1;
};

std::string Binary() {
  // BAMBOO_DUEL points the test at another build of the game (to compare one with another).
  if (const char* other = std::getenv("BAMBOO_DUEL"); other && *other) return other;
  return std::string(BAMBOO_BINARY_DIR) + "/bamboo-duel";
}

Game Start(const fs::path& assets, const fs::path& dataDir, unsigned seed, int levelCount) {
  Game g;
  int out[2], err[2];
  if (::pipe(out) != 0) return g;
  if (::pipe(err) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return g;
  }
  const std::string binary = Binary();
  const std::string seedArg = std::to_string(seed), levels = std::to_string(levelCount);
  g.pid = ::fork();
  if (g.pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    ::execl(binary.c_str(), binary.c_str(), "--headless", "--autoplay", "--levels", levels.c_str(), "--seed",
            seedArg.c_str(), "--json", "--log-level", "error", "--assets", assets.c_str(), "--data-dir",
            dataDir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  g.out = out[0];
  g.err = err[0];
  return g;
}

int StoredIndex(const fs::path& dataDir) {
  std::ifstream in(dataDir / "prefs.json");
  const Json j = Json::parse(in, nullptr, false);
  return j.is_object() && j.contains("levelIndex") && j["levelIndex"].is_number_integer() ? j["levelIndex"].get<int>()
                                                                                          : -1;
}

// Reads both games' output until both have closed it, then reaps them. Whenever either prints
// (a level's line follows its store), the stored index is read: `highest` is the highest seen,
// `dips` counts the times it was found below that.
void Finish(std::vector<Game>& games, const fs::path& dataDir, int& highest, int& dips) {
  std::vector<pollfd> fds;
  std::vector<std::string*> sinks;
  for (Game& g : games) {
    fds.push_back({g.out, POLLIN, 0});
    sinks.push_back(&g.printed);
    fds.push_back({g.err, POLLIN, 0});
    sinks.push_back(&g.errors);
  }
  size_t open = fds.size();
  char buffer[4096];
  while (open > 0) {
    // No ceiling of its own: each game ends by itself after its levels, and ctest's timeout
    // stands over a hung one.
    if (::poll(fds.data(), fds.size(), -1) < 0) break;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
        const int index = StoredIndex(dataDir);
        if (index < highest) ++dips;
        highest = std::max(highest, index);
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (Game& g : games) ::waitpid(g.pid, &g.status, 0);
}

// The highest index the game's printed clears promise stored (a clear's level + 1), and how many.
void Clears(const std::string& printed, int& promised, int& clears) {
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    const Json j = Json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("level") || !j.value("cleared", false)) continue;
    promised = std::max(promised, j["level"].get<int>() + 1);
    ++clears;
  }
}

TEST(SharedDataDirRun, TwoGamesOnOneDataFolderLoseNoPrintedClearAndNeverLowerTheIndex) {
  const fs::path work = fs::temp_directory_path() / ("bamboo-shared-" + std::to_string(::getpid()));
  fs::remove_all(work);
  const fs::path dataDir = work / "data";
  fs::create_directories(dataDir);
  const fs::path assets = flow_test::OneHitEnemyAssets(work / "assets");
  ASSERT_FALSE(assets.empty()) << "the fighter template holds no hit points";

  int stored = 0, clears = 0;
  int roundsLosingAClear = 0, roundsLowering = 0, roundsFailing = 0;
  for (int round = 0; round < kRounds; ++round) {
    // The second game starts a little later each round (0 to 0.95 s), so it is sometimes a level
    // or two behind the first: its clears then store lower indices than the first one's.
    std::vector<Game> games;
    games.push_back(Start(assets, dataDir, 1000u + 2 * round, 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(round * 50));
    games.push_back(Start(assets, dataDir, 1001u + 2 * round, 3));
    for (const Game& g : games) ASSERT_GT(g.pid, 0) << "round " << round << ": the game could not be started";
    int highest = stored, dips = 0;
    Finish(games, dataDir, highest, dips);
    int promised = 0, roundClears = 0;
    bool failed = false;
    for (const Game& g : games) {
      Clears(g.printed, promised, roundClears);
      if (!WIFEXITED(g.status) || WEXITSTATUS(g.status) != 0) {
        failed = true;
        ADD_FAILURE() << "round " << round << ": a game ended with status " << g.status << ": " << g.errors;
      }
    }
    const int index = StoredIndex(dataDir);
    if (index < promised) {
      ++roundsLosingAClear;
      ADD_FAILURE() << "round " << round << ": printed clears promise index " << promised << ", stored " << index;
    }
    if (index < highest || dips > 0) {
      ++roundsLowering;
      ADD_FAILURE() << "round " << round << ": the stored index went back below " << highest << " " << dips
                    << " times while the games ran, and ended at " << index;
    }
    roundsFailing += failed;
    clears += roundClears;
    stored = std::max(stored, index);
  }
  // Nothing of the writes is left behind: no half-written file nor one kept aside as unreadable.
  for (const fs::directory_entry& e : fs::directory_iterator(dataDir)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "prefs.json" || name == "prefs.json.lock" || name == "prefs.json.open")
        << "left in the data folder: " << name;
  }
  // Not vacuous: the games cleared levels, and the index moved on with them.
  EXPECT_GE(clears, kRounds);
  EXPECT_GE(stored, kRounds);
  std::printf("%d rounds of two games: %d clears printed, index %d; rounds that lost a printed clear %d, lowered "
              "the index %d, ended a game with a failure %d\n",
              kRounds, clears, stored, roundsLosingAClear, roundsLowering, roundsFailing);
  fs::remove_all(work);
}

}  // namespace
