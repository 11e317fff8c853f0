// The game as the headless run plays it: the boot builds Scene.json, the player loop runs frames of
// 1/60 s (0 or 1 physics tick each at 0.02 s, so the figure is per frame averaged over both kinds),
// and a level load as the level sequence does it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Main.h"
#include "platform/app/Options.h"
#include "platform/app/PlayerLoop.h"
#include "platform/app/Run.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"

namespace {

using namespace platform;

struct Game {
  Options options;
  Scene scene;
  PlayerLoop loop{scene};
  RunReport report;
  RunContext context{options, scene, loop, report};
  Main* main = nullptr;

  Game() {
    static const bool once = [] {
      BambooRegisterGame();
      Log::SetLevel("error");
      return true;
    }();
    (void)once;
    const auto dir = std::filesystem::temp_directory_path() / ("bamboo-game-bench-" + std::to_string(::getpid()));
    Preferences::Open(dir);
    Preferences::DeleteAll();
    AssetDatabase::SetRoot(BAMBOO_ASSET_ROOT);
    TimeControl::Reset();
    Random::InitState(1);
    options.headless = true;
    options.autoplay = true;
    options.seed = 1;
    options.hasSeed = true;
    loop.AddEndOfFrameStep([] { AssetDatabase::Update(); });
    std::string error;
    if (!GameBoot()(context, error)) return;
    main = scene.FindObjectOfType<Main>();
  }
};

void BM_HeadlessFrame(benchmark::State& state) {
  Game game;
  if (!game.main) {
    state.SkipWithError("the game did not boot");
    return;
  }
  for (int i = 0; i < 120; ++i) game.loop.Frame(1.0 / 60);  // into the duel, past the opening
  for (auto _ : state) game.loop.Frame(1.0 / 60);
  state.SetLabel(game.main->CurrentLevel() ? "duel in progress" : "between levels");
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelLoad(benchmark::State& state) {
  Game game;
  if (!game.main) {
    state.SkipWithError("the game did not boot");
    return;
  }
  game.loop.Frame(1.0 / 60);  // start-up and the first level: templates cached as in play
  const LevelTable& table = *game.main->LevelTable();
  int index = 0;
  for (auto _ : state) {
    Level* level = table.Load(index % table.LevelCount(), game.main->transform());
    if (!level) {
      state.SkipWithError("a level did not load");
      break;
    }
    level->ManualStart(game.main);
    state.PauseTiming();
    level->object().SetActive(false);
    game.scene.Destroy(level->object());
    game.scene.EndOfFrame();
    ++index;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
