// One physics tick of the duel as a level runs it (tests/Assets/Scripts/DuelWorld.h): the two
// fighters' control (player with a drag loop, enemy on its own), the Bullet step, and both.
// Counts heap allocations per tick in the timed part; the duel is rebuilt every 250 ticks, outside
// the timing.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocCounter.h"
#include "tests/Assets/Scripts/DuelWorld.h"

namespace {

struct Drag {
  long tick = 0;
  bool down = false;
  platform::Vector2 pointer{0.5f, 0.3f};
  void Next() {
    const long phase = tick++ % 50;
    if (phase == 0) pointer = {0.5f, 0.3f};
    down = phase < 30;
    if (phase < 15) pointer.y += 0.02f;
    else if (phase < 30) pointer = {pointer.x + 0.012f, pointer.y - 0.032f};
  }
};

std::unique_ptr<DuelWorld> NewDuel() {
  auto duel = std::make_unique<DuelWorld>();
  for (int t = 0; t < 50; ++t) duel->Tick();  // past the enemy's idle
  return duel;
}

enum class Part { Control, Step, Both };

// Every variant plays the same duel, control and step each tick; only the part measured is timed
// (and its allocations counted), so the step is always that of fighters being driven.
void Run(benchmark::State& state, Part part) {
  auto duel = NewDuel();
  Drag drag;
  int ticks = 0;
  long long allocations = 0, counted = 0;
  for (auto _ : state) {
    if (++ticks == 250) {
      state.PauseTiming();
      duel = NewDuel();
      ticks = 0;
      state.ResumeTiming();
    }
    drag.Next();
    if (part == Part::Step) state.PauseTiming();
    long long before = AllocationCount();
    duel->ControlOnly(drag.down, drag.pointer);
    if (part != Part::Step) allocations += AllocationCount() - before;
    if (part == Part::Step) state.ResumeTiming();
    if (part == Part::Control) state.PauseTiming();
    before = AllocationCount();
    duel->world.Simulate(DuelWorld::kStep);
    if (part != Part::Control) allocations += AllocationCount() - before;
    if (part == Part::Control) state.ResumeTiming();
    ++counted;
  }
  state.counters["allocs_per_tick"] = static_cast<double>(allocations) / static_cast<double>(counted);
}

void BM_FighterControl(benchmark::State& s) { Run(s, Part::Control); }
void BM_DuelStep(benchmark::State& s) { Run(s, Part::Step); }
void BM_ControlAndStep(benchmark::State& s) { Run(s, Part::Both); }

// Each timed control tick also runs an untimed step (~0.3 ms): keep its timed total short.
BENCHMARK(BM_FighterControl)->Unit(benchmark::kMicrosecond)->MinTime(0.05);
BENCHMARK(BM_DuelStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControlAndStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
