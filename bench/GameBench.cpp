// The game as the headless run plays it: the boot builds Scene.json and the player loop runs frames
// of 1/60 s (0 or 1 physics tick each at 0.02 s, so the figures are per frame averaged over both
// kinds), wired as bamboo-duel wires it: the autoplay bot's input, the null renderer, the unheard
// loopback audio device (sounds on their clocks, nothing mixed), the asset database and the network
// updates.
//
// BM_HeadlessFrame measures frames of duels in progress: when a level ends, the clock stops until
// the next level's duel is well under way (the frame in which a fighter falls is left out of the
// counters, which `ending_frames` counts; `allocating_frames` counts the measured frames that
// allocated outside the physics step). Its counters split each frame's heap allocations (made
// by the main thread) and time into the physics step (PhysicsWorld::Simulate: Bullet and the
// collision handlers it calls) and everything else, and the rest by the loop's output and
// end-of-frame steps. To find an allocation, BAMBOO_ALLOC_TRACE=N prints the call stacks of the
// first N of the measured frames outside the physics step, BAMBOO_ALLOC_TRACE_PHYSICS=N inside it;
// BAMBOO_ALLOC_TRACE_SKIP=K starts both after K measured frames, past the first uses of early play.
// `physics_allocating_frames` counts the measured frames whose physics step allocated.
//
// BM_LevelLoad times a level change as the level sequence makes it: from the start of the frame
// that loads the next level to the end of that level's first frame with a physics tick.
// BM_BootToFirstTick times a cold start up to the first level's first physics tick.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "Assets/Scripts/Main.h"
#include "bench/AllocCounter.h"
#include "bench/BenchRun.h"
#include "platform/app/Options.h"
#include "platform/app/PlayerLoop.h"
#include "platform/app/PointerInput.h"
#include "platform/app/Run.h"
#include "platform/app/RunState.h"
#include "platform/app/headless/HeadlessDriver.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/net/Network.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Scene.h"

namespace {

using Clock = std::chrono::steady_clock;

// Allocations and time of one part of the frame, gathered while `g_counting` is set.
struct Meter {
  long long allocations = 0;
  Clock::duration time{};
  long long calls = 0;
};

bool g_counting = false;
Meter g_physics;
int g_physicsTraceLeft = 0;

// Measures `fn` into `meter` while counting; the physics step's share is taken out, so the meter
// of a part that contains the step holds that part alone.
template <class Fn>
void Measure(Meter& meter, Fn&& fn) {
  if (!g_counting) {
    fn();
    return;
  }
  const Meter physicsBefore = g_physics;
  const long long allocations = ThreadAllocationCount();
  const Clock::time_point start = Clock::now();
  fn();
  meter.time += (Clock::now() - start) - (g_physics.time - physicsBefore.time);
  meter.allocations +=
      (ThreadAllocationCount() - allocations) - (g_physics.allocations - physicsBefore.allocations);
  ++meter.calls;
}

}  // namespace

// The linker routes the game's calls of PhysicsWorld::Simulate(float) here (-Wl,--wrap in
// bench/game.cmake), so the physics step is measured where Main calls it, inside the physics tick,
// without the game knowing.
extern "C" void __real__ZN8platform12PhysicsWorld8SimulateEf(platform::PhysicsWorld* world, float dt);
extern "C" void __wrap__ZN8platform12PhysicsWorld8SimulateEf(platform::PhysicsWorld* world, float dt) {
  if (!g_counting) return __real__ZN8platform12PhysicsWorld8SimulateEf(world, dt);
  const int outsideTrace = TraceAllocations(g_physicsTraceLeft);
  const long long allocations = ThreadAllocationCount();
  const Clock::time_point start = Clock::now();
  __real__ZN8platform12PhysicsWorld8SimulateEf(world, dt);
  g_physics.time += Clock::now() - start;
  g_physics.allocations += ThreadAllocationCount() - allocations;
  ++g_physics.calls;
  g_physicsTraceLeft = TraceAllocations(outsideTrace);
}

namespace {

using namespace platform;

struct Parts {
  Meter frame, render, audio, assets, network;
};

struct Game : RunState {
  std::unique_ptr<AudioDevice> audio;
  NullRenderBackend backend;
  std::unique_ptr<HeadlessDriver> driver;
  Parts parts;
  Main* main = nullptr;

  Game() {
    Log::SetLevel("error");
    StartAutoplayRun(*this, 1, "bamboo-game-bench");
    audio = AudioDevice::OpenUnheard();
    // bamboo-duel's steps, in its order, each measured on its own.
    loop.AddOutputStep([this] { Measure(parts.render, [this] { backend.Render(scene); }); });
    if (audio) loop.AddOutputStep([this, step = audio->OutputStep()] { Measure(parts.audio, step); });
    AddRunSteps(loop, pointers, [this](RunStep which, void (*step)()) {
      Measure(which == RunStep::Assets ? parts.assets : parts.network, step);
    });
    driver = std::make_unique<HeadlessDriver>();
    driver->Attach(loop);
    std::string error;
    if (!BambooGame().boot(context, error)) return;
    main = scene.FindObjectOfType<Main>();
  }

  // One frame as the headless driver runs it; `parts.frame` gets the whole of it.
  void Frame() { Measure(parts.frame, [this] { driver->RunFrames(1); }); }

  bool InDuel() const {
    const Level* level = main->CurrentLevel();
    return level && !level->End();
  }
  // Untimed: plays on until a level's duel is `frames` frames in.
  void SkipToDuel(int frames) {
    for (int i = 0; i < frames || !InDuel(); ++i) {
      if (!InDuel()) i = 0;
      Frame();
    }
  }
};

void Report(benchmark::State& state, const Parts& p, long long frames) {
  const auto perFrame = [frames](long long n) { return static_cast<double>(n) / static_cast<double>(frames); };
  const auto microseconds = [frames](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(frames);
  };
  // The frame's meter already has the physics step taken out.
  state.counters["allocs_per_frame"] = perFrame(p.frame.allocations + g_physics.allocations);
  state.counters["allocs_outside_physics"] = perFrame(p.frame.allocations);
  state.counters["allocs_physics"] = perFrame(g_physics.allocations);
  state.counters["allocs_render"] = perFrame(p.render.allocations);
  state.counters["allocs_audio"] = perFrame(p.audio.allocations);
  state.counters["allocs_assets"] = perFrame(p.assets.allocations);
  state.counters["allocs_network"] = perFrame(p.network.allocations);
  // The rest: time, input (the bot's strokes, the event system), the physics-tick hooks without
  // the step (fighters' control, Main, Level), frame, routine and late hooks (cameras, sound,
  // volumes, analytics), destroys.
  state.counters["allocs_scene"] = perFrame(p.frame.allocations - p.render.allocations - p.audio.allocations -
                                            p.assets.allocations - p.network.allocations);
  state.counters["us_outside_physics"] = microseconds(p.frame.time);
  state.counters["us_physics"] = microseconds(g_physics.time);
  state.counters["us_render"] = microseconds(p.render.time);
  state.counters["us_audio"] = microseconds(p.audio.time);
  state.counters["ticks_per_frame"] = perFrame(g_physics.calls);
}

void BM_HeadlessFrame(benchmark::State& state) {
  Game game;
  if (!game.main) {
    state.SkipWithError("the game did not boot");
    return;
  }
  game.SkipToDuel(300);  // past the opening and the first strokes
  g_physics = {};
  int traceLeft = AllocationTraceRequest();
  int physicsTrace = AllocationTraceRequest("BAMBOO_ALLOC_TRACE_PHYSICS");
  const long long traceSkip = AllocationTraceRequest("BAMBOO_ALLOC_TRACE_SKIP");
  const int outsideTrace = std::exchange(traceLeft, 0);
  const bool announce = physicsTrace > 0;  // which frames the physics stacks belong to
  bool armed = false;
  long long frames = 0, ending = 0, ticks = 0, allocating = 0, physicsAllocating = 0;
  for (auto _ : state) {
    if (!game.InDuel()) {
      state.PauseTiming();
      game.SkipToDuel(120);
      state.ResumeTiming();
    }
    if (!armed && frames >= traceSkip) {  // the traces start here
      armed = true;
      traceLeft = outsideTrace;
      g_physicsTraceLeft = physicsTrace;
    }
    const Parts parts = game.parts;
    const Meter physics = g_physics;
    g_counting = true;
    TraceAllocations(traceLeft);
    game.Frame();
    traceLeft = TraceAllocations(0);
    g_counting = false;
    if (!game.InDuel()) {  // a fighter fell: the level's end, not its play
      game.parts = parts;
      g_physics = physics;
      ++ending;
      continue;
    }
    ++frames;
    ticks += game.loop.PhysicsTicksLastFrame();
    if (game.parts.frame.allocations != parts.frame.allocations) ++allocating;
    if (g_physics.allocations != physics.allocations) {
      ++physicsAllocating;
      if (announce && armed)
        std::fprintf(stderr, "--- measured frame %lld: %lld allocations in the physics step\n", frames,
                     g_physics.allocations - physics.allocations);
    }
  }
  if (ticks > 0 && g_physics.calls == 0) state.SkipWithError("the physics step was not measured (see --wrap)");
  if (frames > 0) Report(state, game.parts, frames);
  state.counters["ending_frames"] = static_cast<double>(ending);
  // Measured frames that allocated at all outside the physics step (first uses: see the notes).
  state.counters["allocating_frames"] = static_cast<double>(allocating);
  state.counters["physics_allocating_frames"] = static_cast<double>(physicsAllocating);
  state.counters["frames"] = static_cast<double>(frames);
  g_physics = {};
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelLoad(benchmark::State& state) {
  Game game;
  if (!game.main) {
    state.SkipWithError("the game did not boot");
    return;
  }
  game.SkipToDuel(1);
  for (auto _ : state) {
    // Untimed: the current level is cleared and the sequence waits out the overlay, up to the
    // frame that loads the next level.
    Level* ended = game.main->CurrentLevel();
    ended->ForceClear();
    Clock::duration loading{};
    for (;;) {
      const Clock::time_point start = Clock::now();
      game.Frame();
      loading = Clock::now() - start;
      if (game.main->CurrentLevel() != ended && game.InDuel()) break;
    }
    // Timed too: the next frames up to the new level's first physics tick (a tick in the loading
    // frame itself came before the load, for the level that ended).
    do {
      const Clock::time_point start = Clock::now();
      game.Frame();
      loading += Clock::now() - start;
    } while (game.loop.PhysicsTicksLastFrame() == 0);
    state.SetIterationTime(std::chrono::duration<double>(loading).count());
  }
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A cold start as bamboo-duel makes it, with nothing cached: the boot (Scene.json, the audio
// device) and the frames up to the first level's first physics tick.
void BM_BootToFirstTick(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    AssetDatabase::Clear();
    state.ResumeTiming();
    {
      Game game;
      if (!game.main) {
        state.SkipWithError("the game did not boot");
        break;
      }
      do game.Frame();
      while (!game.main->CurrentLevel() || game.loop.PhysicsTicksLastFrame() == 0);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BootToFirstTick)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
