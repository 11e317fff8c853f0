/*
 * Plays whole duels over a range of seeds and counts who dies, then checks separately how a drag
 * moves the player's katana. Fight builds a fresh DuelWorld for each seed, asks the script for the
 * pointer before every tick and stops at the first death or at the time limit. The drag script
 * carries its pointer from one call to the next, so it has to be called with consecutive ticks.
 * The outcome varies by seed, so the fight tests ask for a share of kills, not for a win every
 * time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "DuelWorld.h"

namespace {

// Seeds per fight test: fewer under the sanitizers, where a tick costs about ten times as much.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeeds = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kSeeds = 10;
#else
constexpr int kSeeds = 20;
#endif
#else
constexpr int kSeeds = 20;
#endif

struct FightResult {
  bool playerDead = false;
  bool enemyDead = false;
  // Simulated time of the first death, or the whole limit when nobody died.
  float seconds = 0;
  float maxTipSpeed = 0;
  float maxWeldStretch = 0;
  float maxHeadHit = 0;
};

using PointerScript = std::function<void(long tick, bool& down, platform::Vector2& pointer)>;

// A duel that isn't ready returns the default result with nobody dead, so it counts as a seed
// without a kill. Both flags are set when both fighters die in the same tick.
FightResult Fight(uint32_t seed, float limitSeconds, const PointerScript& script) {
  DuelOptions o;
  o.seed = seed;
  DuelWorld duel(o);
  duel.verbose = std::getenv("DUEL_VERBOSE") != nullptr;
  FightResult r;
  if (!duel.ready) return r;
  const long ticks = static_cast<long>(limitSeconds / DuelWorld::kStep);
  for (long t = 0; t < ticks; ++t) {
    bool down = false;
    platform::Vector2 pointer{};
    if (script) script(t, down, pointer);
    duel.Tick(down, pointer);
    if (duel.player->IsDead() || duel.enemy->IsDead()) {
      r.playerDead = duel.player->IsDead();
      r.enemyDead = duel.enemy->IsDead();
      r.seconds = static_cast<float>(t + 1) * DuelWorld::kStep;
      break;
    }
  }
  // A death takes at least one tick (0.02 s), so zero can only mean that the time ran out.
  if (r.seconds == 0) r.seconds = limitSeconds;
  r.maxTipSpeed = duel.maxTipSpeed;
  r.maxWeldStretch = duel.maxWeldStretch;
  r.maxHeadHit = duel.maxHeadHit;
  return r;
}

// The user's drag loop: press, drag up for 0.3 s, then down and across (alternating sides) for
// 0.3 s, release, rest 0.4 s; each seed starts it at another moment.
PointerScript DragPattern(uint32_t seed) {
  // Seed 1 waits 37 ticks, seed 3 waits 111 % 100 = 11.
  const long start = static_cast<long>((seed * 37u) % 100u);
  return [start, p = platform::Vector2{0.5f, 0.5f}](long tick, bool& down, platform::Vector2& pointer) mutable {
    if (tick < start) return;
    const long period = 50;
    const long t = tick - start;
    const long phase = t % period;
    const float speed = 0.02f;  // normalised screen units per tick
    // Each press starts over here, so drags don't add up: y climbs 15 × 0.02 to 0.6, then drops 15
    // × 0.032 to 0.12, while x ends at 0.68 or 0.32.
    if (phase == 0) p = {0.5f, 0.3f};
    down = phase < 30;
    if (phase < 15) {
      p.y += speed;
    } else if (phase < 30) {
      p.y -= 1.6f * speed;
      p.x += ((t / period) % 2 == 0 ? 0.6f : -0.6f) * speed;
    }
    pointer = p;
  };
}

}  // namespace

TEST(DuelFight, EnemyKillsAnIdlePlayer) {
  int kills = 0;
  for (int s = 0; s < kSeeds; ++s) {
    FightResult r = Fight(static_cast<uint32_t>(s + 1), 90.0f, nullptr);
    std::printf("seed %d: player dead %d enemy dead %d at %.1f s, largest head hit %.0f\n", s + 1, r.playerDead,
                r.enemyDead, static_cast<double>(r.seconds), static_cast<double>(r.maxHeadHit));
    if (r.playerDead && !r.enemyDead) ++kills;
  }
  std::printf("enemy killed the idle player in %d of %d seeds\n", kills, kSeeds);
  // At least 90 %: 18 of 20 seeds, or 9 of 10.
  EXPECT_GE(kills * 20, 18 * kSeeds);
}

TEST(DuelFight, ScriptedDragsKillTheEnemy) {
  int kills = 0;
  for (int s = 0; s < kSeeds; ++s) {
    FightResult r = Fight(static_cast<uint32_t>(s + 1), 90.0f, DragPattern(static_cast<uint32_t>(s + 1)));
    std::printf("seed %d: player dead %d enemy dead %d at %.1f s, top tip speed %.1f m/s, hands %.1f cm apart at most\n", s + 1,
                r.playerDead, r.enemyDead, static_cast<double>(r.seconds), static_cast<double>(r.maxTipSpeed),
                static_cast<double>(r.maxWeldStretch * 100));
    // Unlike the idle test, this also counts a fight in which both died.
    if (r.enemyDead) ++kills;
  }
  std::printf("scripted drags killed the enemy in %d of %d seeds\n", kills, kSeeds);
  EXPECT_GE(kills * 20, 10 * kSeeds);
}

TEST(DuelFight, ADragUpRaisesTheKatanaAndAStillPointerChangesNothing) {
  DuelOptions o;
  o.enemyStaysIdle = true;
  DuelWorld duel(o);
  ASSERT_TRUE(duel.ready);
  for (int t = 0; t < 50; ++t) duel.Tick(true, {0.5f, 0.5f});  // held still
  EXPECT_EQ(duel.playerRagdoll->SwingUpVelocity(), 0.0f);
  const float grip = duel.playerRagdoll->IKTarget()->Position().y;
  const float tip = (duel.playerKatana->transform().Position() + duel.playerKatana->transform().Up() * DuelWorld::kBladeTip).y;
  platform::Vector2 p{0.5f, 0.5f};
  for (int t = 0; t < 10; ++t) {
    p.y += 0.01f;
    duel.Tick(true, p);
  }
  // Half a second with the pointer held still lets the arms and blade follow before they are
  // measured.
  for (int t = 0; t < 25; ++t) duel.Tick(true, p);
  EXPECT_GT(duel.playerRagdoll->IKTarget()->Position().y, grip + 0.2f);
  const float raised =
      (duel.playerKatana->transform().Position() + duel.playerKatana->transform().Up() * DuelWorld::kBladeTip).y;
  EXPECT_GT(raised, tip + 0.1f);
}
