#include "platform/app/Run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "platform/app/Driver.h"
#include "platform/app/PlayerLoop.h"
#include "platform/app/PointerInput.h"
#include "platform/app/Replay.h"
#include "platform/app/RunRecord.h"
#include "platform/app/RunState.h"
#include "platform/app/RunVersion.h"
#include "platform/app/SmokeScene.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioAssets.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/RegisterInput.h"
#include "platform/net/Network.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/RegisterRender.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

void PrintSummary(const Options& options, const RunReport& r, int64_t frames, double simulated, double wall) {
  if (options.json) {
    nlohmann::ordered_json j;
    j["summary"] = true;
    j["levels"] = r.levels;
    j["cleared"] = r.cleared;
    j["failed"] = r.failed;
    j["simulatedSeconds"] = simulated;
    j["wallSeconds"] = wall;
    j["frames"] = frames;
    j["seed"] = options.seed;
    j["scene"] = r.scene;
    if (!r.details.empty()) j[r.scene] = r.details;
    std::printf("%s\n", j.dump().c_str());
  } else {
    std::printf("%s scene: %lld frames, %.3f s simulated, %.3f s wall, seed %u\n", r.scene.c_str(),
                static_cast<long long>(frames), simulated, wall, options.seed);
    std::printf("levels %d, cleared %d, failed %d\n", r.levels, r.cleared, r.failed);
    for (const auto& [key, value] : r.details.items()) std::printf("  %s: %s\n", key.c_str(), value.dump().c_str());
  }
  std::fflush(stdout);
}

// Everything a run keeps until its frames are over. A host main loop may end the run after
// RunApplication has returned, so it lives on the heap, kept by the driver's finish callback.
struct Session : RunState {
  explicit Session(Options o) : RunState(std::move(o)) {}
  // Requests still in flight at the end get a short grace, so a short session's events land.
  ~Session() { Network::Shutdown(); }

  BootFunction boot = nullptr;
  RunRecord record;  // with --record: how the run started and the events as they were played
  std::vector<std::string> keyNames;  // the keys the game reacts to (Game::keyNames)
  std::chrono::steady_clock::time_point wallStart;

  // The record as it is written after `framesRun` frames: what a driver without frame times of
  // its own replayed, and only the keys that came before a frame and that the game reacts to.
  RunRecord RecordAsSaved(int64_t framesRun) const {
    RunRecord out = record;
    // A replay recorded anew by a driver that keeps no frame times of its own (headless) keeps
    // the replayed ones, as far as it ran, so the new record replays alike.
    if (!out.hasFrameTimes && replay.hasFrameTimes) {
      out.frameTimes = replay.frameTimes.Prefix(static_cast<size_t>(std::max<int64_t>(framesRun, 0)));
      out.hasFrameTimes = true;
    }
    // A key pressed as the window closed came before no frame: nothing of the run saw it. Keys
    // the game does not react to change nothing either.
    std::erase_if(out.keys, [&](const RunRecord::Key& k) {
      return (out.hasFrameTimes && k.frame > static_cast<int64_t>(out.frameTimes.size())) ||
             !IsKnownRecordKey(k.key, keyNames);
    });
    if (out.keys.empty())
      for (const RunRecord::Key& k : replay.keys)
        if (k.frame <= framesRun) out.keys.push_back(k);
    return out;
  }

  int Finish(const Driver& driver, const DriverResult& result) {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    pointers.RecordInto(nullptr);
    if (boot == &BootSmokeScene) ReportSmokeScene(context, driver.CountingRenderer());
    int status = 0;
    if (!options.record.empty()) {
      record = RecordAsSaved(result.frames);
      std::string why;
      if (!SaveRunRecord(options.record, record, why)) {
        Log::Error(why);
        status = 1;
      }
    }
    PrintSummary(options, report, result.frames, result.simulatedSeconds, wall);
    if (result.failed) {
      std::fprintf(stderr, "%s\n", result.error.c_str());
      status = 1;
    }
    if (!report.failure.empty()) {
      std::fprintf(stderr, "%s\n", report.failure.c_str());
      status = 1;
    }
    // A replay of recorded frames ends with them: levels asked for and not over by then were not
    // played, and the run does not pass for one that played them.
    if (replay.hasFrameTimes && result.frames >= static_cast<int64_t>(replay.frameTimes.size()) && options.levels > 0 &&
        report.levels < options.levels) {
      std::fprintf(stderr, "%s: the record ran out after %zu frames, before --levels %d were over (%d ended)\n",
                   options.replay.c_str(), replay.frameTimes.size(), options.levels, report.levels);
      status = 1;
    }
    return status;
  }
};

// How the run starts, besides the pointer, as it is before the first frame.
void NoteRecordStart(RunRecord& r, const Options& o, const Game& game) {
  r.complete = true;
  r.build = BuildVersion();
  r.code = CodeVersion();
  r.dataVersion = DataVersion(AssetDatabase::Root());
  r.seed = o.seed;
  r.levels = o.levels;
  r.frames = o.frames;
  r.screenWidth = Screen::width();
  r.screenHeight = Screen::height();
  r.refreshRate = Screen::currentRefreshRate();
  for (const std::string& key : game.preferenceKeys) r.preferences[key] = Preferences::GetInt(key, 0);
}

}  // namespace

void RegisterPlatformServices() {
  RegisterRenderComponents();
  RegisterRenderAssets();
  RegisterPhysicsComponents();
  RegisterInputComponents();
  RegisterAudioAssets();
}

void PrepareRun(const Options& options, const Game& game) {
  Random::InitState(options.seed);
  RegisterPlatformServices();
  if (game.registerComponents) game.registerComponents();
  AssetDatabase::SetRoot(options.assets.empty() ? std::filesystem::path(BAMBOO_ASSET_ROOT)
                                                : std::filesystem::path(options.assets));
  TimeControl::Reset();
}

void AddRunSteps(PlayerLoop& loop, PointerInput& pointers, RunStepWrapper wrap) {
  const std::pair<RunStep, void (*)()> steps[] = {{RunStep::Assets, [] { AssetDatabase::Update(); }},
                                                  {RunStep::Network, [] { Network::Update(); }}};
  for (const auto& [which, step] : steps) {
    if (wrap)
      loop.AddEndOfFrameStep([wrap, which = which, step = step] { wrap(which, step); });
    else
      loop.AddEndOfFrameStep(step);
  }
  pointers.AddStep(loop);
}

int RunApplication(Options options, const Game& game, Driver& driver) {
  if (!Log::SetLevel(options.logLevel)) {
    std::fprintf(stderr, "--log-level: unknown level %s\n", options.logLevel.c_str());
    return kExitBadInput;
  }
  // Decided on the options as given: a bot or a replay never writes the player's saved game.
  const bool keepPreferences = KeepsPreferencesOnDisk(options);
  // The bot plays on the simulated clock; a window takes the mouse (--record and --replay work in
  // both: a window records its frame times and keys as well).
  if (!options.headless && options.autoplay) {
    Log::Warning("--autoplay acts in headless runs only; the window takes the mouse");
    options.autoplay = false;
  }
  // Output that cannot be written is said at once, not after the whole run has been played.
  for (const auto& [option, file] : {std::pair{"--record", &options.record}, std::pair{"--screenshot", &options.screenshot}}) {
    std::string why;
    if (!file->empty() && !CanCreateFile(*file, why)) {
      std::fprintf(stderr, "%s %s: cannot be written: %s\n", option, file->c_str(), why.c_str());
      return kExitBadInput;
    }
  }
  auto session = std::make_shared<Session>(std::move(options));
  Session& s = *session;
  Options& o = s.options;
  s.keyNames = game.keyNames;
  // A replay runs with the recorded seed, limits, screen and starting preferences.
  if (!o.replay.empty()) {
    std::string error;
    if (!LoadRunRecord(o.replay, s.replay, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return kExitBadInput;
    }
    if (!CheckRecordKeyNames(s.replay, o.replay, game.keyNames, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return kExitBadInput;
    }
    for (const std::string& w : TakeRecordedOptions(s.replay, o.replay, o)) Log::Warning(w);
  }
  // Without --seed a run still reports its seed, so it can be repeated (the bot's included).
  if (!o.hasSeed) o.seed = std::random_device{}();
  o.hasSeed = true;
  PrepareRun(o, game);
  if (s.replay.complete) {
    std::string refused;
    if (!CanReplay(s.replay, o.replay, AssetDatabase::Root(), refused)) {
      std::fprintf(stderr, "%s\n", refused.c_str());
      return kExitBadInput;
    }
    RestoreRecordedState(s.replay);
  } else if (keepPreferences) {
    Preferences::Open(ResolveDataDir(o));
  } else {
    Preferences::OpenInMemory();
    Log::Info("preferences: kept in memory for this run, the saved game is left alone (--data-dir DIR keeps them)");
  }
  s.pointers.Script().Set(std::move(s.replay.pointerEvents));
  if (!o.replay.empty()) s.context.replay = &s.replay;
  if (!o.record.empty()) s.context.record = &s.record;
  s.context.keyNames = &s.keyNames;

  AddRunSteps(s.loop, s.pointers);

  std::string error;
  if (!driver.Open(s.context, s.pointers.Tracker(), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kExitBadInput;
  }
  s.boot = game.boot && !o.smoke ? game.boot : &BootSmokeScene;
  if (!s.boot(s.context, error)) {
    std::fprintf(stderr, "%s\n", error.empty() ? "the game could not start" : error.c_str());
    return kExitBadInput;
  }
  if (s.boot == &BootSmokeScene && (o.autoplay || !o.record.empty() || !o.replay.empty()))
    Log::Warning("the smoke scene takes no pointer input: --autoplay, --record and --replay have no effect");
  if (!o.record.empty()) {
    NoteRecordStart(s.record, o, game);
    s.pointers.RecordInto(&s.record.pointerEvents);
    s.context.recordSoFar = [&s](int64_t framesRun) { return FormatRunRecord(s.RecordAsSaved(framesRun)); };
  }

  s.wallStart = std::chrono::steady_clock::now();
  return driver.Run(s.context, [session, &driver](const DriverResult& result) { return session->Finish(driver, result); });
}

}  // namespace platform
