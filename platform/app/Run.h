#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/Options.h"

namespace platform {

class Driver;
class PlayerLoop;
class PointerInput;
class Scene;
class ScriptedPointerSource;
struct RunRecord;

// What a run produced, for the closing summary (text, or the --json summary object).
struct RunReport {
  int levels = 0, cleared = 0, failed = 0;  // ended levels (the game counts them)
  std::string scene;                        // "game" or "smoke"
  nlohmann::ordered_json details = nlohmann::ordered_json::object();  // scene-specific results
  // Set by the game when the run cannot do what it was asked (a printed clear that is not on
  // disk, a level sequence that stopped): printed to stderr at the end, exit status 1.
  std::string failure;
};

// Everything a boot function or driver gets.
struct RunContext {
  const Options& options;
  Scene& scene;
  PlayerLoop& loop;
  RunReport& report;
  // Scripted pointer events played into the scene's event system each frame, on the same road as
  // the device's: a replay's events, and whatever a boot adds (the autoplay bot's strokes).
  ScriptedPointerSource& pointerScript;
  // With --replay, the record being replayed (its frame times and keys drive the driver); with
  // --record, the record being written (a driver adds its frame times and keys when it has them).
  const RunRecord* replay = nullptr;
  RunRecord* record = nullptr;
  // The keys the game reacts to (Game::keyNames; empty: every key).
  const std::vector<std::string>* keyNames = nullptr;
  // With --record: the record as it would be written if the run ended now (a page saves it while
  // the run goes on). Empty text without --record.
  std::function<std::string(int64_t framesRun)> recordSoFar{};
};

// Fills the scene before the first frame (the game: loads Scene.json). Returns false with a
// message in `error` when it cannot (unloadable data: the run ends with exit status 2).
using BootFunction = bool (*)(RunContext& context, std::string& error);

// What the game hands the run: everything else about a run is the platform's.
struct Game {
  void (*registerComponents)() = nullptr;  // the game's component and asset types (idempotent)
  BootFunction boot = nullptr;             // null: the engine's smoke scene
  // The integer preferences a run starts from, which a run record keeps so a replay starts alike.
  std::vector<std::string> preferenceKeys;
  // The keys the game reacts to (KeyEvents names). When given, a record keeps only these and the
  // focus keys, and a replayed record naming any other key is refused (a typo would do nothing).
  std::vector<std::string> keyNames;
};

// Registers the platform's component and asset types: render, physics, input, audio. Idempotent.
void RegisterPlatformServices();

// The set-up every run makes before its frames, in this order, so that a benchmark or a test
// fixture that plays the game starts it as bamboo-duel does: seeds Random with options.seed,
// registers the platform's types and then the game's, points the asset database at
// options.assets (empty: the source tree's Assets/Resources) and resets the clock. Where the
// preferences live (a file, memory) is the caller's.
void PrepareRun(const Options& options, const Game& game);

// The run's own steps in a player loop: at each frame's end the finished asset loads, then the
// network's completions; and the one pointer step (PointerInput). `wrap`, when given, runs each
// end-of-frame step instead (a benchmark that times them one by one).
enum class RunStep { Assets, Network };
using RunStepWrapper = std::function<void(RunStep which, void (*step)())>;
void AddRunSteps(PlayerLoop& loop, PointerInput& pointers, RunStepWrapper wrap = {});

// Runs the application once, whatever drives its frames:
//   sets the log level; with --replay reads the record (once; its seed and limits settle
//   `options`, platform/app/Replay.h); seeds Random; registers the platform's and the game's
//   types; sets the asset root; opens the preferences (a complete record instead restores them in
//   memory, and is refused when it was made by other code or on other data: CanReplay); builds the scene and the player loop with the end-of-frame steps (AssetDatabase,
//   Network) and the one pointer step (PointerInput.h); lets the driver open (clock, window or
//   canvas, renderer, audio); boots the game, or the smoke scene with --smoke or without a game
//   boot; with --record notes how the run starts; then hands the frames to the driver. When the
//   run ends: the smoke scene's figures, the record written, the summary printed.
// Returns the exit status: 0 a normal end, 2 bad input, unloadable data or a driver that cannot
// open, 1 a run whose output could not be written or that did not do what it was asked (a
// failure the game reports, a replay whose frames ran out before its --levels were over). A driver whose frames come from a host main
// loop (a browser) may return before the run ends; the status then goes to Driver::Run's caller
// through the finish callback (Driver.h).
int RunApplication(Options options, const Game& game, Driver& driver);

}  // namespace platform

// Defined by the game's boot library: its types, boot and preference keys.
platform::Game BambooGame();
