#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "DuelWorld.h"

namespace {

struct BodyStats {
  long ticks = 0;
  long headWithin[2] = {0, 0};
  float maxHeadError[2] = {0, 0};
  float maxSpeed = 0;
  bool finite = true;
};

void Sample(DuelWorld& duel, BodyStats& s) {
  Ragdoll* bodies[2] = {duel.playerRagdoll, duel.enemyRagdoll};
  for (int f = 0; f < 2; ++f) {
    if (!bodies[f]) continue;
    const float err = std::fabs(bodies[f]->head->transform().Position().y - bodies[f]->headKeepHeight);
    if (err <= 0.15f) ++s.headWithin[f];
    if (err > s.maxHeadError[f]) s.maxHeadError[f] = err;
    for (int i = 0; i < Ragdoll::SegmentCount; ++i) {
      platform::RigidBody* b = bodies[f]->SegmentAt(i)->RigidBody();
      const platform::Vector3 p = b->transform().Position();
      const platform::Vector3 v = b->Velocity();
      if (!p.IsFinite() || !v.IsFinite()) s.finite = false;
      s.maxSpeed = std::max(s.maxSpeed, v.Magnitude());
    }
  }
  for (Katana* k : {duel.playerKatana, duel.enemyKatana}) {
    if (!k) continue;
    platform::RigidBody* b = k->GetComponent<platform::RigidBody>();
    if (!b->transform().Position().IsFinite() || !b->Velocity().IsFinite()) s.finite = false;
    s.maxSpeed = std::max(s.maxSpeed, b->Velocity().Magnitude());
  }
  ++s.ticks;
}

}  // namespace

TEST(DuelStanding, BothFightersStandThirtySecondsWithoutInput) {
  DuelOptions o;
  o.enemyStaysIdle = true;
  DuelWorld duel(o);
  ASSERT_TRUE(duel.ready);
  BodyStats s;
  const int ticks = static_cast<int>(30.0f / DuelWorld::kStep);
  for (int t = 0; t < ticks; ++t) {
    duel.Tick();
    Sample(duel, s);
  }
  std::printf("standing: head within 0.15 m: player %.1f %% enemy %.1f %%, max error %.3f / %.3f m, max speed %.2f m/s\n",
              100.0 * s.headWithin[0] / s.ticks, 100.0 * s.headWithin[1] / s.ticks, s.maxHeadError[0],
              s.maxHeadError[1], s.maxSpeed);
  EXPECT_TRUE(s.finite);
  EXPECT_LE(s.maxSpeed, 50.0f);
  EXPECT_GE(s.headWithin[0], s.ticks * 95 / 100);
  EXPECT_GE(s.headWithin[1], s.ticks * 95 / 100);
}

// The katana's welds close a loop through both arms: at rest, with no input, they hold within a
// centimetre only when the joints get their own iterations (10 for everything lets them give).
TEST(DuelStanding, TheKatanaWeldsHoldAtRestWithTheJointIterations) {
  auto stretchAtRest = [](int jointIterations) {
    DuelOptions o;
    o.enemyStaysIdle = true;
    o.spacing = 1.3f;  // far enough apart that the two resting katanas never touch
    o.physics.jointIterations = jointIterations;
    DuelWorld duel(o);
    EXPECT_TRUE(duel.ready);
    if (!duel.ready) return 0.0f;
    for (int t = 0; t < 250; ++t) duel.Tick();
    return duel.maxWeldStretch;
  };
  const float duelSettings = stretchAtRest(DuelPhysicsSettings().jointIterations);
  const float plain = stretchAtRest(0);
  std::printf("hands stretch at rest: %.3f cm with the duel's joint iterations, %.3f cm without\n", duelSettings * 100,
              plain * 100);
  EXPECT_LT(duelSettings, 0.01f);
  // 15 joint iterations against the contacts' 10 hold the welds about a third tighter; an ignored
  // override would leave the two equal.
  EXPECT_GT(plain, 1.3f * duelSettings);
}
