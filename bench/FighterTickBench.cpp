// A physics tick of the duel.
//
// BM_GameDuel plays the game as `bamboo-duel --headless --autoplay` does: the boot builds
// Scene.json, Main's level sequence loads each level from the level table and the level spawns its
// fighters, the autoplay bot drags through the scripted pointer source and the event system, the
// enemy's routine attacks and defends, contacts and cuts end the levels and the next ones load.
// One iteration is one physics tick; its time is the physics step (PhysicsWorld::Simulate, which
// the linker routes through this file, see bench/fighters.cmake). After every step the counters
// take the duel's quality, while a level is being fought:
//   swing_stretch_mean_cm / _max_cm: how far the two hands of a fighter moved apart or together
//     (from their gap at the level's start) while its grip target moved faster than 0.1 m/s;
//   rest_stretch_mean_cm / _max_cm: the same once its grip target has been still for 0.5 s;
//   head_error_mean_cm / _max_cm: |head height − headKeepHeight| of a standing fighter;
//   grip_error_mean_cm: each hand's distance from its IK hand target, while both hold the katana;
//   hits_by_player / hits_by_enemy: segments losing hit points (one per segment and tick);
//   enemy_attacks: attacks the enemy began; levels, cleared: levels ended and cleared.
// The seed is the benchmark's argument (as `--seed`).
//
// BM_FighterControl times the two fighters' control alone in the test fixture's duel
// (tests/Assets/Scripts/DuelWorld.h), with its heap allocations per tick.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "Assets/Scripts/Enemy.h"
#include "Assets/Scripts/Katana.h"
#include "Assets/Scripts/Level.h"
#include "Assets/Scripts/Main.h"
#include "Assets/Scripts/Player.h"
#include "Assets/Scripts/Ragdoll.h"
#include "Assets/Scripts/RagdollPart.h"
#include "Assets/Scripts/TwoBoneIK.h"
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
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"
#include "tests/Assets/Scripts/DuelWorld.h"

namespace {

using Clock = std::chrono::steady_clock;

// The duel's quality, sampled after every physics step.
struct Quality {
  double swingStretch = 0, swingStretchMax = 0;
  long long swingSamples = 0;
  double restStretch = 0, restStretchMax = 0;
  long long restSamples = 0;
  double headError = 0, headErrorMax = 0;
  long long headSamples = 0;
  double gripError = 0;
  long long gripSamples = 0;
  long long hitsByPlayer = 0, hitsByEnemy = 0, enemyAttacks = 0;
};

// What one fighter looked like at the last step.
struct FighterTrack {
  const Ragdoll* ragdoll = nullptr;  // identity only: a new level brings new fighters
  float handGap = 0;
  platform::Vector3 grip{};
  int stillSteps = 0;
  float hp[Ragdoll::SegmentCount] = {};
};

struct DuelProbe {
  Quality q;
  FighterTrack fighters[2];
  Enemy::State enemyState = Enemy::State::Idle;
  platform::PhysicsWorld* world = nullptr;
  Main* main = nullptr;
  Clock::duration stepTime{};
  long long steps = 0;

  void Sample(float dt);
  void SampleFighter(FighterTrack& t, Ragdoll& r, Katana* katana, float dt, long long& hitsOnIt);
} g_probe;

platform::Vector3 FarEnd(const RagdollPart& p) { return p.transform().Position() + p.transform().Up() * p.Length(); }

Katana* KatanaOf(const Level& level, const Ragdoll* owner) {
  for (Katana* k : level.object().GetComponentsInChildren<Katana>())
    if (k->Owner() == owner) return k;
  return nullptr;
}

void DuelProbe::SampleFighter(FighterTrack& t, Ragdoll& r, Katana* katana, float dt, long long& hitsOnIt) {
  const bool fresh = t.ragdoll != &r;
  const bool holding = katana && !r.IsDead() && !r.rightLowerArm->IsDead() && !r.leftLowerArm->IsDead() &&
                       katana->object().GetComponentsInChildren<platform::FixedJoint>().size() == 2;
  const float gap = platform::Vector3::Distance(FarEnd(*r.rightLowerArm), FarEnd(*r.leftLowerArm));
  const platform::Vector3 grip = r.IKTarget()->Position();
  if (fresh) {
    t.ragdoll = &r;
    t.handGap = gap;
    t.grip = grip;
    t.stillSteps = 0;
    for (int i = 0; i < Ragdoll::SegmentCount; ++i) t.hp[i] = r.SegmentAt(i)->CurrentHp();
    return;
  }
  const float gripSpeed = platform::Vector3::Distance(grip, t.grip) / dt;
  t.grip = grip;
  t.stillSteps = gripSpeed < 0.01f ? t.stillSteps + 1 : 0;
  if (holding) {
    const double stretch = std::fabs(gap - t.handGap) * 100.0;
    if (gripSpeed > 0.1f) {
      q.swingStretch += stretch;
      q.swingStretchMax = std::max(q.swingStretchMax, stretch);
      ++q.swingSamples;
    } else if (t.stillSteps >= 25) {
      q.restStretch += stretch;
      q.restStretchMax = std::max(q.restStretchMax, stretch);
      ++q.restSamples;
    }
    for (const TwoBoneIK* ik : {r.rightArmIk.Get(), r.leftArmIk.Get()}) {
      if (!ik) continue;
      q.gripError += platform::Vector3::Distance(FarEnd(*ik->partB), ik->target->Position()) * 100.0;
      ++q.gripSamples;
    }
  }
  if (!r.IsDead() && !r.head->IsDead()) {
    const double error = std::fabs(r.head->transform().Position().y - r.headKeepHeight) * 100.0;
    q.headError += error;
    q.headErrorMax = std::max(q.headErrorMax, error);
    ++q.headSamples;
  }
  for (int i = 0; i < Ragdoll::SegmentCount; ++i) {
    const float hp = r.SegmentAt(i)->CurrentHp();
    if (hp < t.hp[i]) ++hitsOnIt;
    t.hp[i] = hp;
  }
}

void DuelProbe::Sample(float dt) {
  const Level* level = main ? main->CurrentLevel() : nullptr;
  if (!level || level->End()) return;
  Player* player = level->GetPlayer();
  Enemy* enemy = level->GetEnemy();
  if (!player || !enemy || !player->Ragdoll()) return;
  Ragdoll* enemyRagdoll = nullptr;
  for (Ragdoll* r : level->object().GetComponentsInChildren<Ragdoll>())
    if (r != player->Ragdoll()) enemyRagdoll = r;
  if (!enemyRagdoll) return;
  SampleFighter(fighters[0], *player->Ragdoll(), KatanaOf(*level, player->Ragdoll()), dt, q.hitsByEnemy);
  SampleFighter(fighters[1], *enemyRagdoll, KatanaOf(*level, enemyRagdoll), dt, q.hitsByPlayer);
  if (enemy->CurrentState() == Enemy::State::Attack && enemyState != Enemy::State::Attack) ++q.enemyAttacks;
  enemyState = enemy->CurrentState();
}

}  // namespace

// The game's calls of PhysicsWorld::Simulate(float) come here (-Wl,--wrap in bench/fighters.cmake).
extern "C" void __real__ZN8platform12PhysicsWorld8SimulateEf(platform::PhysicsWorld* world, float dt);
extern "C" void __wrap__ZN8platform12PhysicsWorld8SimulateEf(platform::PhysicsWorld* world, float dt) {
  if (world != g_probe.world) return __real__ZN8platform12PhysicsWorld8SimulateEf(world, dt);
  const Clock::time_point start = Clock::now();
  __real__ZN8platform12PhysicsWorld8SimulateEf(world, dt);
  g_probe.stepTime += Clock::now() - start;
  ++g_probe.steps;
  g_probe.Sample(dt);
}

namespace {

using namespace platform;

// The headless game, wired as bamboo-duel --headless --autoplay wires it (no renderer: the null
// one draws nothing the physics needs).
struct Game : RunState {
  std::unique_ptr<AudioDevice> audio;
  std::unique_ptr<HeadlessDriver> driver;
  Main* main = nullptr;

  explicit Game(uint32_t seed) {
    Log::SetLevel("off");
    StartAutoplayRun(*this, seed, "bamboo-duel-bench");
    audio = AudioDevice::OpenUnheard();
    if (audio) loop.AddOutputStep(audio->OutputStep());
    AddRunSteps(loop, pointers);
    driver = std::make_unique<HeadlessDriver>();
    driver->Attach(loop);
    std::string error;
    if (!BambooGame().boot(context, error)) return;
    main = scene.FindObjectOfType<Main>();
  }
};

void BM_GameDuel(benchmark::State& state) {
  Game game(static_cast<uint32_t>(state.range(0)));
  if (!game.main) {
    state.SkipWithError("the game did not boot");
    return;
  }
  g_probe = {};
  g_probe.world = &PhysicsWorld::Of(game.scene);
  g_probe.main = game.main;
  for (auto _ : state) {
    const Clock::duration before = g_probe.stepTime;
    const long long steps = g_probe.steps;
    while (g_probe.steps == steps) game.driver->RunFrames(1);
    state.SetIterationTime(std::chrono::duration<double>(g_probe.stepTime - before).count());
  }
  const Quality& q = g_probe.q;
  auto mean = [](double sum, long long n) { return n > 0 ? sum / static_cast<double>(n) : 0.0; };
  state.counters["swing_stretch_mean_cm"] = mean(q.swingStretch, q.swingSamples);
  state.counters["swing_stretch_max_cm"] = q.swingStretchMax;
  state.counters["rest_stretch_mean_cm"] = mean(q.restStretch, q.restSamples);
  state.counters["rest_stretch_max_cm"] = q.restStretchMax;
  state.counters["head_error_mean_cm"] = mean(q.headError, q.headSamples);
  state.counters["head_error_max_cm"] = q.headErrorMax;
  state.counters["grip_error_mean_cm"] = mean(q.gripError, q.gripSamples);
  state.counters["hits_by_player"] = static_cast<double>(q.hitsByPlayer);
  state.counters["hits_by_enemy"] = static_cast<double>(q.hitsByEnemy);
  state.counters["enemy_attacks"] = static_cast<double>(q.enemyAttacks);
  state.counters["levels"] = static_cast<double>(game.report.levels);
  state.counters["cleared"] = static_cast<double>(game.report.cleared);
  g_probe = {};
}
// 6000 ticks per seed: two minutes of play, several levels.
BENCHMARK(BM_GameDuel)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(6000);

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
  for (int t = 0; t < 50; ++t) duel->Tick();
  return duel;
}

// The fighters' control alone; each tick also steps the world, untimed, so the control is that of
// fighters being driven. The duel is rebuilt every 250 ticks, outside the timing.
void BM_FighterControl(benchmark::State& state) {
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
    const long long before = AllocationCount();
    duel->ControlOnly(drag.down, drag.pointer);
    allocations += AllocationCount() - before;
    state.PauseTiming();
    duel->world.Simulate(DuelWorld::kStep);
    state.ResumeTiming();
    ++counted;
  }
  state.counters["allocs_per_tick"] = static_cast<double>(allocations) / static_cast<double>(counted);
}
// Each timed control tick also runs an untimed step: keep its timed total short.
BENCHMARK(BM_FighterControl)->Unit(benchmark::kMicrosecond)->MinTime(0.05);

}  // namespace

BENCHMARK_MAIN();
