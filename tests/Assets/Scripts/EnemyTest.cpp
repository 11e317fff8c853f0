// The enemy's timing at a 0.02 s step and its side rules, on a real fighter with the timings the
// shipped level gives it.
#include <gtest/gtest.h>

#include "DuelWorld.h"

namespace {

// One frame per physics tick: the enemy's tick, then the routines (where CoState picks).
struct EnemyRig {
  DuelWorld duel;
  explicit EnemyRig(uint32_t seed) : duel(DuelOptions{.seed = seed}) {}
  Enemy& enemy() { return *duel.enemy; }
  // Ticks until the current action signals that it has finished.
  int TicksOfAction() {
    int n = 0;
    while (!enemy().IsWaiting() && n < 100000) {  // a ceiling far above any authored idle
      enemy().ManualFixedUpdate(DuelWorld::kStep);
      ++n;
    }
    return n;
  }
  // Ticks an action of `seconds` counts, its timer adding the step in floats as the enemy does
  // (so 50 × 0.02 falls just short of 1 and takes a 51st), before the tick that signals its end.
  static int CountingTicks(float seconds) {
    int n = 0;
    for (float timer = 0; timer < seconds; timer += DuelWorld::kStep) ++n;
    return n;
  }
  void Pick() {
    platform::TimeControl::BeginFrame(DuelWorld::kStep);  // the routine tests its wait once per frame
    duel.scene.ResumeRoutines();
  }
};

}  // namespace

TEST(Enemy, IdleThenAttacksOrDefencesWithTheirTickCounts) {
  int attacks = 0, defences = 0;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    EnemyRig rig(seed);
    ASSERT_TRUE(rig.duel.ready);
    EXPECT_EQ(rig.enemy().CurrentState(), Enemy::State::Idle);
    const Enemy& e = rig.enemy();
    EXPECT_EQ(rig.TicksOfAction(), EnemyRig::CountingTicks(e.idleDuration) + 1);
    for (int action = 0; action < 6; ++action) {
      rig.Pick();
      ASSERT_FALSE(rig.enemy().IsWaiting());
      const Enemy::State state = rig.enemy().CurrentState();
      ASSERT_NE(state, Enemy::State::Idle);  // never again
      const int ticks = rig.TicksOfAction();
      if (state == Enemy::State::Attack) {
        EXPECT_EQ(ticks, EnemyRig::CountingTicks(e.swingUpDuration) + EnemyRig::CountingTicks(e.swingDownDuration) + 1);
        ++attacks;
      } else {
        EXPECT_EQ(ticks, EnemyRig::CountingTicks(e.defendDuration) + 1);
        ++defences;
      }
    }
  }
  EXPECT_GT(attacks, 0);
  EXPECT_GT(defences, 0);
}

TEST(Enemy, CutGoesToTheOtherSideOfTheGrip) {
  struct Case {
    float gripLocalX;
    float rightKick;  // sign of the change of the horizontal swing velocity at the first cut
  } cases[] = {{0.0f, 1}, {-0.1f, 1}, {0.1f, -1}};
  for (const Case& c : cases) {
    bool checked = false;
    for (uint32_t seed = 1; seed <= 20 && !checked; ++seed) {
      EnemyRig rig(seed);
      ASSERT_TRUE(rig.duel.ready);
      rig.TicksOfAction();
      rig.Pick();
      if (rig.enemy().CurrentState() != Enemy::State::Attack) continue;
      // Raise, then place the grip and take the first cutting tick.
      for (int t = 0; t < EnemyRig::CountingTicks(rig.enemy().swingUpDuration); ++t)
        rig.enemy().ManualFixedUpdate(DuelWorld::kStep);
      platform::Transform& grip = *rig.duel.enemyRagdoll->IKTarget();
      platform::Vector3 p = grip.LocalPosition();
      p.x = c.gripLocalX;
      grip.SetLocalPosition(p);
      const float before = rig.duel.enemyRagdoll->SwingRightVelocity();
      rig.enemy().ManualFixedUpdate(DuelWorld::kStep);
      const float after = rig.duel.enemyRagdoll->SwingRightVelocity();
      // The jump of the synthetic pointer is ±1.2 × swingDownSpeed × 0.02 in x: 16 times that
      // before the decay.
      const float kick = 16 * 1.2f * rig.enemy().swingDownSpeed * 0.02f;
      EXPECT_NEAR(after, (before + c.rightKick * kick) * std::exp(-15.0f * DuelWorld::kStep), 1e-4f)
          << c.gripLocalX;
      checked = true;
    }
    EXPECT_TRUE(checked);
  }
}

TEST(Enemy, TheDefenceSideHoldsWithinADefence) {
  int defences = 0;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    EnemyRig rig(seed);
    ASSERT_TRUE(rig.duel.ready);
    rig.TicksOfAction();
    for (int action = 0; action < 4; ++action) {
      rig.Pick();
      if (rig.enemy().CurrentState() != Enemy::State::Defend) {
        rig.TicksOfAction();
        continue;
      }
      // The sideways part is constant within a defence: the horizontal velocity only decays
      // after the first tick's kick, whichever way the vertical part jumps.
      rig.enemy().ManualFixedUpdate(DuelWorld::kStep);
      const float first = rig.duel.enemyRagdoll->SwingRightVelocity();
      rig.enemy().ManualFixedUpdate(DuelWorld::kStep);
      const float second = rig.duel.enemyRagdoll->SwingRightVelocity();
      EXPECT_NEAR(second, first * std::exp(-15.0f * DuelWorld::kStep), 1e-5f);
      rig.TicksOfAction();
      ++defences;
    }
  }
  EXPECT_GT(defences, 0);
}

TEST(Enemy, TheFirstPhaseOfTheFirstActionOnlyRecordsThePointer) {
  EnemyRig rig(1);
  ASSERT_TRUE(rig.duel.ready);
  rig.TicksOfAction();
  rig.Pick();
  Ragdoll& body = *rig.duel.enemyRagdoll;
  // The whole first phase: the raise of an attack, or a defence.
  const Enemy& e = rig.enemy();
  const int phaseTicks =
      EnemyRig::CountingTicks(e.CurrentState() == Enemy::State::Attack ? e.swingUpDuration : e.defendDuration);
  ASSERT_GT(phaseTicks, 1);
  for (int t = 0; t < phaseTicks; ++t) {
    rig.enemy().ManualFixedUpdate(DuelWorld::kStep);
    EXPECT_EQ(body.SwingUpVelocity(), 0.0f);
    EXPECT_EQ(body.SwingRightVelocity(), 0.0f);
    EXPECT_EQ(body.SwingUpRatio(), body.initialSwingUpRatio);
    EXPECT_EQ(body.SwingRightRatio(), body.initialSwingRightRatio);
  }
}
