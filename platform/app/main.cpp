// bamboo-duel: parses the command line, boots the game (or, until it has a boot, the engine's
// smoke scene) and runs it with the chosen driver. Exit status: 0 normal end, 2 bad arguments
// or unloadable data.
#include <chrono>
#include <cstdio>
#include <exception>
#include <random>
#include <string>

#include "platform/app/HeadlessDriver.h"
#include "platform/app/Options.h"
#include "platform/app/PlayerLoop.h"
#include "platform/app/Replay.h"
#include "platform/app/Run.h"
#include "platform/app/SmokeScene.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioAssets.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/RegisterInput.h"
#include "platform/net/Network.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/prefs/Preferences.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/RegisterRender.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Scene.h"
#if BAMBOO_HAS_WINDOWED
#include "platform/app/WindowedDriver.h"
#endif

namespace {

using platform::kExitBadInput;

void PrintSummary(const platform::RunContext& ctx, uint32_t seed, int64_t frames, double simulated, double wall) {
  const platform::RunReport& r = ctx.report;
  if (ctx.options.json) {
    nlohmann::ordered_json j;
    j["summary"] = true;
    j["levels"] = r.levels;
    j["cleared"] = r.cleared;
    j["failed"] = r.failed;
    j["simulatedSeconds"] = simulated;
    j["wallSeconds"] = wall;
    j["frames"] = frames;
    j["seed"] = seed;
    j["scene"] = r.scene;
    if (!r.details.empty()) j[r.scene] = r.details;
    std::printf("%s\n", j.dump().c_str());
  } else {
    std::printf("%s scene: %lld frames, %.3f s simulated, %.3f s wall, seed %u\n", r.scene.c_str(),
                static_cast<long long>(frames), simulated, wall, seed);
    std::printf("levels %d, cleared %d, failed %d\n", r.levels, r.cleared, r.failed);
    for (const auto& [key, value] : r.details.items()) std::printf("  %s: %s\n", key.c_str(), value.dump().c_str());
  }
  std::fflush(stdout);
}

// `options` by value: a replay's record and the chosen seed settle them here for everything after.
int Run(platform::Options options) {
  using namespace platform;
  if (!Log::SetLevel(options.logLevel)) {
    std::fprintf(stderr, "--log-level: unknown level %s\n", options.logLevel.c_str());
    return kExitBadInput;
  }
  // A replay runs with the recorded seed, limits, screen and starting preferences (a window takes
  // the mouse and ignores --replay).
  RunRecord replay;
  if (!options.replay.empty() && options.headless) {
    std::string error;
    if (!LoadRunRecord(options.replay, replay, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return kExitBadInput;
    }
    for (const std::string& w : TakeRecordedOptions(replay, options.replay, options)) Log::Warning(w);
  }
  // Without --seed a run still reports its seed, so it can be repeated (the bot's included).
  if (!options.hasSeed) options.seed = std::random_device{}();
  options.hasSeed = true;
  const uint32_t seed = options.seed;
  Random::InitState(seed);

  // Every platform service registers here; the game's boot adds the game's own components.
  RegisterRenderComponents();
  RegisterRenderAssets();
  RegisterPhysicsComponents();
  RegisterInputComponents();
  RegisterAudioAssets();
#if BAMBOO_HAS_GAME_BOOT
  BambooRegisterGame();
#endif
  AssetDatabase::SetRoot(options.assets.empty() ? std::filesystem::path(BAMBOO_ASSET_ROOT)
                                                : std::filesystem::path(options.assets));

  if (replay.complete) {
    for (const std::string& w : RestoreRecordedState(replay, options.replay, AssetDatabase::Root())) Log::Warning(w);
  } else if (KeepsPreferencesOnDisk(options)) {
    Preferences::Open(ResolveDataDir(options));
  } else {
    Preferences::OpenInMemory();
    Log::Info("preferences: kept in memory for this run, the saved game is left alone (--data-dir DIR keeps them)");
  }

  // A window plays through the real output (or, with none, silently); headless runs render a
  // loopback device frame by frame so playback follows the simulated clock.
  auto audio = options.headless ? AudioDevice::OpenLoopback() : AudioDevice::OpenOutput();

  TimeControl::Reset();
  Scene scene;
  PlayerLoop loop(scene);
  if (audio) loop.AddOutputStep(audio->OutputStep());
  loop.AddEndOfFrameStep([] { AssetDatabase::Update(); });
  loop.AddEndOfFrameStep([] { Network::Update(); });
  // Requests still in flight at a clean exit get a short grace, so a short session's events land.
  struct NetworkShutdown {
    ~NetworkShutdown() { Network::Shutdown(); }
  } networkShutdown;
  RunReport report;
  RunContext ctx{options, scene, loop, report};

  if (!options.headless) {
#if BAMBOO_HAS_WINDOWED
    return RunWindowed(ctx);
#else
    std::fprintf(stderr, "this build has no windowed driver yet: run with --headless\n");
    return kExitBadInput;
#endif
  }
  if (!options.screenshot.empty()) {
    std::fprintf(stderr, "--screenshot needs the windowed renderer: run without --headless\n");
    return kExitBadInput;
  }

  NullRenderBackend backend;
  HeadlessDriver driver(loop, &backend);
  const BootFunction boot = GameBoot() && !options.smoke ? GameBoot() : &BootSmokeScene;
  std::string error;
  if (!boot(ctx, error)) {
    std::fprintf(stderr, "%s\n", error.empty() ? "the game could not start" : error.c_str());
    return kExitBadInput;
  }
  if (boot == &BootSmokeScene && (options.autoplay || !options.record.empty() || !options.replay.empty()))
    Log::Warning("the smoke scene takes no pointer input: --autoplay, --record and --replay have no effect");

  const auto wallStart = std::chrono::steady_clock::now();
  const int64_t frames = driver.Run(options.frames);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  if (boot == &BootSmokeScene) ReportSmokeScene(ctx, &backend);
  PrintSummary(ctx, seed, frames, driver.SimulatedSeconds(), wall);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const platform::CommandLine cli = platform::ParseCommandLine(argc, argv);
  if (cli.ShouldExit()) {
    std::fputs(cli.out.c_str(), stdout);
    std::fputs(cli.err.c_str(), stderr);
    return cli.exitCode;
  }
  try {
    return Run(cli.options);
  } catch (const std::exception& e) {
    platform::Log::Exception(e);
    return 1;
  }
}
