#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TextFile.h"

namespace {

struct Result {
  int status = -1;
  std::string out;
};

// Runs the real executable, with `env` (VAR=value ...) added to its environment; stderr is dropped
// unless `withStderr`.
Result RunGame(const std::string& args, bool withStderr = false, const std::string& env = "") {
  const std::string cmd = (env.empty() ? "" : "env " + env + " ") + "'" + BAMBOO_EXECUTABLE + "' " + args +
                          (withStderr ? " 2>&1" : " 2>/dev/null");
  Result r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

TEST(Executable, HeadlessSmokeRunPrintsOneJsonSummaryAndRepeatsWithTheSameSeed) {
  const Result a = RunGame("--headless --smoke --json --seed 11 --log-level off");
  ASSERT_EQ(a.status, 0) << a.out;
  ASSERT_EQ(std::count(a.out.begin(), a.out.end(), '\n'), 1) << a.out;  // exactly one line on stdout
  auto j = nlohmann::json::parse(a.out);
  EXPECT_EQ(j["summary"], true);
  EXPECT_EQ(j["seed"], 11);
  EXPECT_EQ(j["levels"], 0);
  EXPECT_EQ(j["scene"], "smoke");
  EXPECT_EQ(j["smoke"]["routineDone"], true);  // the routine ended the run by itself
  EXPECT_EQ(j["smoke"]["renderers"], 1);
  EXPECT_EQ(j["smoke"]["hasCamera"], true);
  EXPECT_GT(j["smoke"]["peakParticles"].get<int>(), 0);
  EXPECT_EQ(j["frames"].get<int>(), j["smoke"]["framesRendered"].get<int>());
  EXPECT_NEAR(j["simulatedSeconds"].get<double>(), j["frames"].get<double>() / 60.0, 1e-9);

  auto b = nlohmann::json::parse(RunGame("--headless --smoke --json --seed 11 --log-level off").out);
  j.erase("wallSeconds");
  b.erase("wallSeconds");
  EXPECT_EQ(j, b);
}

TEST(Executable, FramesLimitStopsTheRun) {
  const Result r = RunGame("--headless --smoke --json --frames 10 --seed 1 --log-level off");
  ASSERT_EQ(r.status, 0);
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["frames"], 10);
  EXPECT_EQ(j["smoke"]["routineDone"], false);
}

TEST(Executable, BadArgumentsExitWith2AndTheError) {
  const Result bad = RunGame("--headless --levels 0", true);
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.out.find("--levels"), std::string::npos) << bad.out;
  const Result shot = RunGame("--headless --screenshot out.png", true);
  EXPECT_EQ(shot.status, 2);
  EXPECT_NE(shot.out.find("--screenshot"), std::string::npos) << shot.out;
  const Result help = RunGame("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--replay"), std::string::npos);
  // Every key of the window is listed.
  for (const char* key : {"Esc or P", "M  ", "F11 or Alt+Enter", "Ctrl+Q", "C  ", "--debug-keys", "focus"})
    EXPECT_NE(help.out.find(key), std::string::npos) << key;
}

// With no display a windowed run would be invisible: it says so and points to --headless, unless
// it was asked for a number of frames or a picture, which it draws offscreen.
TEST(Executable, WithNoDisplayAWindowedRunSaysSoUnlessAskedForFramesOrAPicture) {
  const std::string data = " --data-dir '" + testing::TempDir() + "bamboo-exec-nodisplay'";
  const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0";
  const Result plain = RunGame("--log-level warning" + data, true, noDisplay);
  EXPECT_EQ(plain.status, 2) << plain.out;
  EXPECT_NE(plain.out.find("no display"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("--headless"), std::string::npos) << plain.out;
  const Result frames = RunGame("--smoke --frames 3 --json --log-level off" + data, false, noDisplay);
  ASSERT_EQ(frames.status, 0) << frames.out;
  EXPECT_EQ(nlohmann::json::parse(frames.out)["frames"], 3);
}

// Output that cannot be written is said before the run plays (a million levels would take hours),
// with status 2 and the option's name.
TEST(Executable, ARecordThatCannotBeWrittenIsRefusedBeforeTheRun) {
  char pattern[] = "/tmp/bamboo-record-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/file").close();
  const std::pair<std::string, std::string> cases[] = {
      {dir + "/no/such/folder/run.rec", "No such file or directory"},
      {dir + "/file/run.rec", "Not a directory"},
      {dir, "it is a folder"},
  };
  for (const auto& [file, why] : cases) {
    const Result r = RunGame("--headless --autoplay --levels 1000000 --data-dir '" + dir + "' --record '" + file + "'", true);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("--record " + file + ": cannot be written: " + why), std::string::npos) << r.out;
  }
  std::filesystem::remove_all(dir);
}

// A record or picture is only ever written as a regular file: a FIFO there held the run at its end
// for ever, a link or a device was renamed over. Each is refused before the run, left as it was.
TEST(Executable, AnOutputTargetThatIsNotARegularFileIsRefusedBeforeTheRunAndLeftAsItWas) {
  char pattern[] = "/tmp/bamboo-target-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string fifo = dir + "/fifo", link = dir + "/link", kept = dir + "/kept";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(kept) << "mine";
  std::filesystem::create_symlink(kept, link);
  struct Option {
    const char* name;
    std::string run;  // the rest of the command line
    std::string env;
  };
  // `timeout`: where a FIFO once hung the run, the test fails instead of hanging with it.
  const Option options[] = {
      {"--record", "--headless --autoplay --levels 1 --seed 1 --data-dir '" + dir + "'", "timeout 120"},
      {"--screenshot", "--smoke --frames 2 --data-dir '" + dir + "'",
       "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 timeout 120"},
  };
  for (const Option& o : options)
    for (const std::string& target : {fifo, link, std::string("/dev/null")}) {
      SCOPED_TRACE(std::string(o.name) + " " + target);
      const Result r = RunGame(o.run + " " + o.name + " '" + target + "'", true, o.env);
      EXPECT_EQ(r.status, 2) << r.out;
      EXPECT_NE(r.out.find(std::string(o.name) + " " + target + ": cannot be written: not a regular file"),
                std::string::npos)
          << r.out;
      EXPECT_EQ(r.out.find("summary"), std::string::npos) << r.out;  // refused before the run
    }
  EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(fifo)));
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(link)));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_EQ(test_files::ReadText(kept), "mine");
  std::filesystem::remove_all(dir);
}

// The window goes through the same run as headless: the same boot choice (--smoke honoured) and
// summary, and a window that cannot open is a failure to start.
TEST(Executable, AWindowedRunChoosesTheBootAsHeadlessDoesAndAWindowThatCannotOpenIsStatus2) {
  // Mesa's software renderer leaves allocations the leak checker cannot attribute (sanitizer builds).
  const std::string data = " --data-dir '" + testing::TempDir() + "bamboo-exec-window'";
  const Result smoke = RunGame("--smoke --frames 5 --json --seed 4 --log-level off" + data, false,
                               "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0");
  ASSERT_EQ(smoke.status, 0) << smoke.out;
  const auto j = nlohmann::json::parse(smoke.out);
  EXPECT_EQ(j["scene"], "smoke");
  EXPECT_EQ(j["frames"], 5);
  EXPECT_EQ(j["smoke"]["frameTicks"], 5);

  const Result none = RunGame("--smoke --frames 5" + data, true, "SDL_VIDEODRIVER=no-such-driver");
  EXPECT_EQ(none.status, 2) << none.out;
  EXPECT_NE(none.out.find("SDL video cannot start"), std::string::npos) << none.out;
}

}  // namespace
