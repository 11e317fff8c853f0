#include "platform/app/Options.h"

#include "platform/prefs/Preferences.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

#include <CLI/CLI.hpp>

namespace platform {
namespace {

// The library's validators print their own names in the help ("DIR:DIR"): keep the check, drop the label.
CLI::Validator Quiet(CLI::Validator v) {
  v.description("");
  return v;
}

const CLI::Validator kCount = Quiet(CLI::Range(1, std::numeric_limits<int>::max()));
// An empty name is no file: taken as given it would silently mean the default (the player's own
// saved game, for --data-dir).
const CLI::Validator kNamed = Quiet(CLI::Validator([](std::string& s) { return s.empty() ? "an empty name" : ""; }, ""));

}  // namespace

bool ReadCommandLine(int argc, const char* const* argv, CommandLine& cli) {
  cli = ParseCommandLine(argc, argv);
  if (!cli.ShouldExit()) return true;
  std::fputs(cli.out.c_str(), stdout);
  std::fputs(cli.err.c_str(), stderr);
  return false;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine result;
  Options& o = result.options;

  CLI::App app{"Bamboo Duel: a physics sword duel.", "bamboo-duel"};
  app.footer(
      "Keys in the window:\n"
      "  drag (mouse or finger)  swing the katana\n"
      "  Esc or P                pause and resume (the pause card: Resume, Quit)\n"
      "  M                       mute and unmute (kept for the next launch)\n"
      "  F11 or Alt+Enter        full screen on and off\n"
      "  Ctrl+Q                  quit (closing the window does the same); a cleared level is kept\n"
      "  C                       clear the current level at once (only with --debug-keys)\n"
      "Losing the window's focus pauses the game.");
  app.add_flag("--headless", o.headless, "Run without a window (null renderer, simulated clock)");
  auto* autoplay = app.add_option("--autoplay", o.autoplayBot,
                                  "A bot drives the player's pointer: bot (skilled, the default), newcomer (aimless) or follower (copies the hint)")
                       ->type_name("[BOT]")
                       ->expected(0, 1)
                       // The bare flag takes this; an empty value given (--autoplay '') stays empty
                       // (the library checks no empty value of such an option) and is refused below.
                       ->default_str("bot")
                       ->check(Quiet(CLI::IsMember({"bot", "newcomer", "follower"})));
  app.add_option("--levels", o.levels, "Stop after N levels have ended")->type_name("N")->check(kCount);
  auto* seed = app.add_option("--seed", o.seed, "Seed of the shared random generator")->type_name("S");
  app.add_option("--data-dir", o.dataDir, "Folder for preferences and records")->type_name("DIR")->check(kNamed);
  app.add_option("--assets", o.assets, "Asset root (the folder that plays the part of Assets/Resources)")
      ->type_name("DIR")
      ->check(Quiet(CLI::ExistingDirectory));
  app.add_option("--frames", o.frames, "Stop after N frames")->type_name("N")->check(kCount);
  app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame")->type_name("FILE")->check(kNamed);
  app.add_option("--record", o.record,
                 "Record the run (pointer input, seed, start state; in a window also frame times and keys) to FILE")
      ->type_name("FILE")
      ->check(kNamed);
  auto* replay = app.add_option("--replay", o.replay, "Replay a recorded run, or a pointer script, from FILE (in a window: on screen)")
                     ->type_name("FILE")
                     ->check(Quiet(CLI::ExistingFile));
  app.add_flag("--debug-keys", o.debugKeys, "In the window, C clears the current level (a debugging aid)");
  app.add_flag("--smoke", o.smoke, "Run the engine's own smoke scene instead of the game (a check of the platform)");
  app.add_flag("--json", o.json, "One JSON object per ended level and a summary on stdout");
  app.add_option("--log-level", o.logLevel, "Least severe log level printed: info, warning, error or off")
      ->type_name("L")
      ->check(CLI::IsMember({"info", "warning", "error", "off"}));
  // One pointer source at a time; --replay with --record records the replayed run anew (a bare
  // pointer script becomes a complete record).
  replay->excludes(autoplay);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out, err;
    const int code = app.exit(e, out, err);
    result.out = out.str();
    result.err = err.str();
    // Help and version are a normal end; every other parse failure is a bad argument.
    result.exitCode = code == static_cast<int>(CLI::ExitCodes::Success) ? 0 : kExitBadInput;
    return result;
  }
  o.hasSeed = seed->count() > 0;
  o.autoplay = autoplay->count() > 0;
  if (o.autoplay && o.autoplayBot.empty()) {
    result.err = "--autoplay: an empty name (expected bot, newcomer or follower)\nRun with --help for more information.\n";
    result.exitCode = kExitBadInput;
    return result;
  }
  if (o.autoplayBot.empty()) o.autoplayBot = "bot";
  return result;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  argv.reserve(args.size() + 1);
  argv.push_back("bamboo-duel");
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

std::filesystem::path ResolveDataDir(const Options& options) {
  return options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
}

bool KeepsPreferencesOnDisk(const Options& options) {
  if (!options.dataDir.empty()) return true;
  return !options.headless && !options.autoplay && options.replay.empty();
}

}  // namespace platform
