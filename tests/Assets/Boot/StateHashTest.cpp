/*
 * Checks that a level's state hash depends on the simulated state alone and reacts to its smallest
 * change. DuelHash plays a fresh seeded duel for a number of ticks and hashes its level. The tests
 * compare such hashes, or hash one scene before and after a single edit.
 */
#include "Assets/Scripts/Boot/StateHash.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Assets/Scripts/DuelWorld.h"
#include "platform/physics/RigidBody.h"

namespace {

// The hash of a duel after `ticks` ticks of a pointer held still.
uint64_t DuelHash(int ticks, uint32_t seed) {
  DuelOptions options;
  options.seed = seed;
  DuelWorld duel(options);
  EXPECT_TRUE(duel.ready);
  for (int i = 0; i < ticks; ++i) duel.Tick(true, {0.3f, 0.6f});
  return boot::StateHash(duel.level);
}

TEST(StateHash, TheSameDuelHashesEquallyWhereverItLivesInMemory) {
  const uint64_t first = DuelHash(120, 5);
  std::vector<int> elsewhere(4096, 1);  // so the second duel's objects most likely land elsewhere
  const uint64_t second = DuelHash(120, 5);
  EXPECT_EQ(first, second);
  // One more tick on the same seed must differ, or a constant hash would pass the check above.
  EXPECT_NE(first, DuelHash(121, 5));
}

TEST(StateHash, OneBitOfVelocityOrOneHitPointChangesIt) {
  DuelWorld duel;
  ASSERT_TRUE(duel.ready);
  for (int i = 0; i < 60; ++i) duel.Tick();
  const uint64_t before = boot::StateHash(duel.level);
  EXPECT_EQ(boot::StateHash(duel.level), before);  // reading changes nothing

  platform::RigidBody* body = duel.enemyRagdoll->rightLowerArm->RigidBody();
  const platform::Vector3 v = body->Velocity();
  // nextafter moves x to the adjacent float; 1e9f only gives the direction. A hash that rounded
  // its input would miss this.
  body->SetVelocity({std::nextafter(v.x, 1e9f), v.y, v.z});
  const uint64_t nudged = boot::StateHash(duel.level);
  EXPECT_NE(nudged, before);
  body->SetVelocity(v);
  EXPECT_EQ(boot::StateHash(duel.level), before);

  const platform::Vector3 w = body->AngularVelocity();
  body->SetAngularVelocity({w.x, w.y, std::nextafter(w.z, -1e9f)});
  EXPECT_NE(boot::StateHash(duel.level), before);
  // Put back so that only the damage below can account for the last difference.
  body->SetAngularVelocity(w);

  duel.playerRagdoll->SegmentAt(0)->TakeDamage({}, {0.5f, 0, 0}, {0, 1, 0});
  EXPECT_NE(boot::StateHash(duel.level), before);
}

TEST(StateHash, ABodyNotBuiltYetCountsAsAtRestAndStaysUnbuilt) {
  DuelWorld::RegisterAll();
  platform::Scene scene;
  platform::SceneObject& root = scene.CreateObject("Level");
  platform::SceneObject& box = scene.CreateObject("Box", &root.transform());
  auto& body = box.AddComponent<platform::RigidBody>();
  const uint64_t hash = boot::StateHash(root);
  // Checked after hashing, since the hash must not build the body as a side effect.
  EXPECT_FALSE(body.IsBuilt());
  box.transform().SetPosition({0, 1, 0});
  EXPECT_NE(boot::StateHash(root), hash);
}

}  // namespace
