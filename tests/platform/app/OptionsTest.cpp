/*
 * Feeds argument lists to ParseCommandLine and checks the CommandLine that comes back: parsed
 * Options when the run may go on, or an exit code with text in err or out when it may not. Tests
 * of accepted lines assert that ShouldExit() is false before they look at the options, and print
 * cli.err if it is not. The last two tests follow the options further, to the data folder chosen
 * from them or from the environment, and to whether preferences are kept on disk. The environment
 * is shared by the whole process, so the test that changes it also puts it back.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/app/Options.h"
#include "platform/prefs/Preferences.h"

namespace platform {
namespace {

TEST(Options, DefaultsWithNoArguments) {
  const CommandLine cli = ParseCommandLine(std::vector<std::string>{});
  ASSERT_FALSE(cli.ShouldExit()) << cli.err;
  const Options& o = cli.options;
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.autoplay);
  EXPECT_FALSE(o.json);
  EXPECT_FALSE(o.hasSeed);
  // An explicit "--levels 0" is refused further down, so a 0 here can only mean that the option
  // was absent.
  EXPECT_EQ(o.levels, 0);
  EXPECT_EQ(o.frames, 0);
  EXPECT_EQ(o.logLevel, "info");
  EXPECT_TRUE(o.assets.empty());
}

TEST(Options, EveryOptionParses) {
  const std::string dir = BAMBOO_SOURCE_DIR;  // an existing folder and file
  const std::string file = dir + "/CMakeLists.txt";
  // The seed is the largest unsigned 32-bit value, which a signed parse would refuse or wrap.
  // --replay is missing from this line because it cannot go together with --autoplay.
  const CommandLine cli = ParseCommandLine(std::vector<std::string>{
      "--headless", "--autoplay", "--levels", "3", "--seed", "4294967295", "--data-dir", "/tmp/d", "--assets", dir,
      "--frames", "600", "--screenshot", "shot.png", "--record", "in.rec", "--json", "--log-level", "warning"});
  ASSERT_FALSE(cli.ShouldExit()) << cli.err;
  const Options& o = cli.options;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(o.levels, 3);
  EXPECT_TRUE(o.hasSeed);
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.assets, dir);
  EXPECT_EQ(o.frames, 600);
  EXPECT_EQ(o.screenshot, "shot.png");
  EXPECT_EQ(o.record, "in.rec");
  EXPECT_TRUE(o.json);
  EXPECT_EQ(o.logLevel, "warning");

  // The "--name=value" spelling is covered here. Any existing file will do for --replay: parsing
  // checks that it is there, not that it holds a record.
  const CommandLine replay = ParseCommandLine(std::vector<std::string>{"--replay=" + file, "--seed=0"});
  ASSERT_FALSE(replay.ShouldExit()) << replay.err;
  EXPECT_EQ(replay.options.replay, file);
  EXPECT_TRUE(replay.options.hasSeed);  // 0 is a seed like any other
  EXPECT_EQ(replay.options.seed, 0u);

  // Replaying while recording writes the replayed run anew.
  const CommandLine rerecord = ParseCommandLine(std::vector<std::string>{"--replay", file, "--record", "out.rec"});
  ASSERT_FALSE(rerecord.ShouldExit()) << rerecord.err;
  EXPECT_EQ(rerecord.options.replay, file);
  EXPECT_EQ(rerecord.options.record, "out.rec");
}

TEST(Options, AutoplayNamesItsBotAndDefaultsToTheSkilledOne) {
  struct Case {
    std::vector<std::string> args;
    const char* bot;
  };
  const Case cases[] = {
      {{"--autoplay"}, "bot"},
      {{"--autoplay", "--levels", "2"}, "bot"},  // an option after the bare flag is not its value
      {{"--autoplay", "bot"}, "bot"},
      {{"--autoplay", "newcomer", "--levels", "2"}, "newcomer"},
      {{"--autoplay=newcomer"}, "newcomer"},
      {{"--autoplay", "follower"}, "follower"},
  };
  // The message prints c.args[0], so a case needs at least one argument.
  for (const Case& c : cases) {
    const CommandLine cli = ParseCommandLine(c.args);
    ASSERT_FALSE(cli.ShouldExit()) << c.args[0] << " " << cli.err;
    EXPECT_TRUE(cli.options.autoplay);
    EXPECT_EQ(cli.options.autoplayBot, c.bot) << c.args.size();
  }
  EXPECT_FALSE(ParseCommandLine(std::vector<std::string>{"--headless"}).options.autoplay);
}

TEST(Options, BadArgumentLinesExitWithStatus2AndSayWhy) {
  struct Case {
    std::vector<std::string> args;
    // A piece of cli.err that must appear somewhere in it, not the whole message.
    const char* inError;
  };
  // An existing file, so that the case pairing --replay with --autoplay fails for the pairing and
  // not for a missing file.
  const std::string file = std::string(BAMBOO_SOURCE_DIR) + "/CMakeLists.txt";
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--levels"}, "--levels"},
      {{"--levels", "0"}, "--levels"},
      {{"--levels", "two"}, "--levels"},
      {{"--frames", "-5"}, "--frames"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "4294967296"}, "--seed"},  // does not fit 32 bits
      {{"--seed", "1", "--seed", "2"}, "--seed"},
      {{"--assets", "/no/such/folder"}, "/no/such/folder"},
      {{"--replay", "/no/such/file.rec"}, "/no/such/file.rec"},
      {{"--replay", file, "--autoplay"}, "excludes"},
      {{"--autoplay", "expert"}, "expert"},
      {{"--log-level", "loud"}, "loud"},
      {{"stray"}, "stray"},
      // An empty name would silently mean the default: the player's own saved game.
      {{"--data-dir", ""}, "--data-dir: an empty name"},
      {{"--record", ""}, "--record: an empty name"},
      {{"--screenshot", ""}, "--screenshot: an empty name"},
      {{"--autoplay", ""}, "--autoplay: an empty name (expected bot, newcomer or follower)"},
      {{"--autoplay", "", "--levels", "2"}, "--autoplay: an empty name"},
  };
  for (const Case& c : cases) {
    const CommandLine cli = ParseCommandLine(c.args);
    std::string line;
    // Joined for the failure messages only; an empty argument shows up as two spaces in a row.
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(cli.exitCode, kExitBadInput) << line;
    EXPECT_NE(cli.err.find(c.inError), std::string::npos) << line << "→ " << cli.err;
    EXPECT_TRUE(cli.out.empty()) << line;
  }
}

TEST(Options, HelpListsEveryOptionAndExitsWith0) {
  const CommandLine cli = ParseCommandLine(std::vector<std::string>{"--help"});
  EXPECT_EQ(cli.exitCode, 0);
  // This list is kept by hand: a new option goes unchecked until its name is added here.
  for (const char* name : {"--headless", "--autoplay", "--levels", "--seed", "--data-dir", "--assets", "--frames",
                           "--screenshot", "--record", "--replay", "--json", "--log-level"})
    EXPECT_NE(cli.out.find(name), std::string::npos) << name;
  EXPECT_TRUE(cli.err.empty());
}

TEST(Options, DataDirFollowsXdgThenHome) {
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied before the first setenv, which may invalidate what getenv returned. After this the two
  // pointers are only compared with null, to tell an unset variable from an empty one.
  const std::string keepXdg = savedXdg ? savedXdg : "", keepHome = savedHome ? savedHome : "";
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(DefaultDataDir(), "/xdg/data/bamboo-duel");
  setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(DefaultDataDir(), "/home/player/.local/share/bamboo-duel");
  Options o;
  // A folder given on the command line wins over both variables, which are still set at this
  // point.
  o.dataDir = "/given";
  EXPECT_EQ(ResolveDataDir(o), "/given");
  // A variable that was unset is removed again, not left as an empty string. The checks above are
  // EXPECTs, which do not return early, so this is reached even when one fails.
  if (savedXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  if (savedHome) setenv("HOME", keepHome.c_str(), 1); else unsetenv("HOME");
}

TEST(Options, OnlyAPersonPlayingInAWindowWritesTheDefaultDataFolder) {
  struct Case {
    std::vector<std::string> args;
    bool onDisk;
  };
  // The README has to exist, since a --replay naming a missing file would stop at the parser.
  const Case cases[] = {
      {{}, true},                                          // a person in a window
      {{"--autoplay"}, false},                             // a bot, even in a window
      {{"--replay", BAMBOO_SOURCE_DIR "/README.md"}, false},  // a replay
      {{"--headless"}, false},
      {{"--headless", "--autoplay"}, false},
      {{"--headless", "--autoplay", "--data-dir", "/given"}, true},  // a folder asked for is used
      {{"--data-dir", "/given"}, true},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const CommandLine cli = ParseCommandLine(c.args);
    ASSERT_FALSE(cli.ShouldExit()) << cli.err;
    EXPECT_EQ(KeepsPreferencesOnDisk(cli.options), c.onDisk);
  }
}

}  // namespace
}  // namespace platform
