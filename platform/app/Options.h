#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The command line, parsed:
//   bamboo-duel [--headless] [--autoplay [bot|newcomer|follower]] [--levels N] [--seed S] [--data-dir DIR] [--assets DIR]
//               [--frames N] [--screenshot FILE] [--record FILE] [--replay FILE] [--json] [--log-level L]
//               [--smoke] [--debug-keys]
struct Options {
  bool headless = false;    // no window: null renderer, simulated clock, scripted input
  bool autoplay = false;    // a bot drives the player's pointer
  std::string autoplayBot = "bot";  // which one: "bot" (skilled, the default), "newcomer" or "follower"
  int levels = 0;           // stop after this many ended levels; 0: no limit
  int frames = 0;           // stop after this many frames; 0: no limit
  bool hasSeed = false;     // --seed given
  uint32_t seed = 0;        // seed of the shared Random generator
  std::string dataDir;      // preferences and records; empty: DefaultDataDir()
  std::string assets;       // the asset root; empty: the built-in one
  std::string screenshot;   // PNG of the last frame
  std::string record;       // pointer input recorded to this file
  std::string replay;       // pointer input replayed from this file
  bool json = false;        // JSON lines on stdout instead of text
  std::string logLevel = "info";  // info, warning, error or off
  bool smoke = false;       // run the engine's own smoke scene instead of the game
  bool debugKeys = false;   // in a window, C clears the current level (a debugging aid)
};

// The outcome of parsing: either options to run with (exitCode < 0), or an exit with a status
// and the text to print (--help: 0 and the help on stdout; a bad argument: 2 and the error on
// stderr).
struct CommandLine {
  Options options;
  int exitCode = -1;
  std::string out, err;
  bool ShouldExit() const { return exitCode >= 0; }
};

// Exit status for bad arguments and unloadable data.
inline constexpr int kExitBadInput = 2;

CommandLine ParseCommandLine(int argc, const char* const* argv);
// `args` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
// What every main does first: parses the command line and prints what it has to say (--help on
// stdout, an argument's error on stderr). True: run with cli.options; false: end with
// cli.exitCode.
bool ReadCommandLine(int argc, const char* const* argv, CommandLine& cli);

// options.dataDir, or the preferences' DefaultDataDir() when it is empty.
std::filesystem::path ResolveDataDir(const Options& options);
// Whether the run keeps its preferences on disk: always with --data-dir; in the default data
// folder (the player's saved game) only when a person plays, in a window without --autoplay or
// --replay. Every other run keeps them in memory, so bots, replays and headless checks never move
// the player's saved level.
bool KeepsPreferencesOnDisk(const Options& options);

}  // namespace platform
