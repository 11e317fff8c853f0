// Katana contact handling and the ragdoll's hit reaction, with the real fighters and a contact
// report as the physics world delivers it.
#include <gtest/gtest.h>

#include <cmath>

#include "DuelTest.h"
#include "HyperCasual/Scripts/SoundChannel.h"
#include "HyperCasual/Scripts/SoundManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/render/ParticleEffect.h"

using platform::Vector3;

namespace {

using RagdollHitReaction = FightersTest;

platform::Collision Hit(RagdollPart& part, Vector3 relativeVelocity, Vector3 normal) {
  platform::Collision c;
  c.rigidBody = part.RigidBody();
  c.contacts.push_back({part.transform().Position(), normal, 0});
  c.relativeVelocity = relativeVelocity;
  return c;
}

// A started sound manager on the game's sounds, on the loopback device: Play() shows as a busy
// effect channel.
struct Sounds {
  std::unique_ptr<platform::AudioDevice> device = platform::AudioDevice::OpenLoopback();
  Morup::SoundManager* manager = nullptr;
  explicit Sounds(platform::Scene& scene) {
    manager = &scene.CreateObject("Sound").AddComponent<Morup::SoundManager>();
    manager->assetRootPath = "Sounds";
    manager->ManualStart();
  }
  ~Sounds() { manager->Dispose(); }
  int Busy() const {
    int n = 0;
    for (const auto& c : manager->SeChannels()) n += c->Busy() ? 1 : 0;
    return n;
  }
};

int Effects(Ragdoll& r) { return static_cast<int>(r.object().GetComponentsInChildren<platform::ParticleEffect>().size()); }
// The effects with particles out, in the ragdoll's child order.
std::vector<platform::ParticleEffect*> Showing(Ragdoll& r) {
  std::vector<platform::ParticleEffect*> out;
  for (auto* e : r.object().GetComponentsInChildren<platform::ParticleEffect>())
    if (!e->Particles().empty()) out.push_back(e);
  return out;
}

}  // namespace

TEST(KatanaHit, DamageIsTheSquaredNormalClosingSpeedOnTheOtherFighterOnly) {
  struct Case {
    Vector3 velocity, normal;
    float damage;
  } cases[] = {{{0, 0, -5}, {0, 0, 1}, 25}, {{3, 0, -4}, {0, 0, 1}, 16}, {{0, 2, 0}, {0, 0, 1}, 0}, {{0, 0, 6}, {0, 0, 2}, 36}};
  for (const Case& c : cases) {
    DuelWorld duel;
    ASSERT_TRUE(duel.ready);
    RagdollPart& enemySpine = *duel.enemyRagdoll->spine;
    RagdollPart& ownSpine = *duel.playerRagdoll->spine;
    const float full = enemySpine.CurrentHp();
    duel.playerKatana->OnCollisionBegin(Hit(enemySpine, c.velocity, c.normal));
    duel.playerKatana->OnCollisionBegin(Hit(ownSpine, c.velocity, c.normal));
    EXPECT_FLOAT_EQ(full - enemySpine.CurrentHp(), c.damage);
    EXPECT_EQ(ownSpine.CurrentHp(), full);  // never its own fighter
  }
}

TEST(KatanaHit, StaticCollidersAreIgnoredAndDeadOwnersStillCut) {
  DuelWorld duel;
  ASSERT_TRUE(duel.ready);
  platform::Collision ground;
  ground.contacts.push_back({{0, 0, 0}, {0, 1, 0}, 0});
  ground.relativeVelocity = {0, -9, 0};
  duel.playerKatana->OnCollisionBegin(ground);  // no rigid body: nothing

  RagdollPart& head = *duel.playerRagdoll->head;
  head.TakeDamage({}, {0, 0, std::sqrt(head.CurrentHp())}, {0, 0, 1});  // exactly what it has left
  duel.Tick();
  ASSERT_TRUE(duel.playerRagdoll->IsDead());
  RagdollPart& enemyArm = *duel.enemyRagdoll->rightUpperArm;
  const float full = enemyArm.CurrentHp();
  duel.playerKatana->OnCollisionBegin(Hit(enemyArm, {0, 0, -4}, {0, 0, 1}));
  EXPECT_EQ(enemyArm.CurrentHp(), full - 16);
  // A dead segment still takes hits.
  duel.playerKatana->OnCollisionBegin(Hit(enemyArm, {0, 0, -std::sqrt(full)}, {0, 0, 1}));
  ASSERT_TRUE(enemyArm.IsDead());
  duel.playerKatana->OnCollisionBegin(Hit(enemyArm, {0, 0, -1}, {0, 0, 1}));
  EXPECT_NEAR(enemyArm.CurrentHp(), -17.0f, 1e-3f);
}

TEST_F(RagdollHitReaction, AboveTenDamagePlaysTheEffectInTheSkinColour) {
  Ragdoll& enemy = *duel.enemyRagdoll;
  const int made = Effects(enemy);
  ASSERT_GT(made, 0);  // made idle at the start
  EXPECT_TRUE(Showing(enemy).empty());
  enemy.OnTakeDamage(10.0f, {0, 1.4f, 1.2f}, {0, 0, -1});
  EXPECT_TRUE(Showing(enemy).empty());  // exactly 10: silent
  enemy.OnTakeDamage(10.5f, {0, 1.4f, 1.2f}, {0, 0, -1});
  const auto showing = Showing(enemy);
  ASSERT_EQ(showing.size(), 1u);
  platform::ParticleEffect& effect = *showing.front();
  EXPECT_EQ(Effects(enemy), made);  // one made ahead was played
  EXPECT_EQ(effect.startColor, duel.enemy->skinColor);
  EXPECT_EQ(effect.Particles().front().color.r, duel.enemy->skinColor.r);
  EXPECT_EQ(effect.transform().Position(), (Vector3{0, 1.4f, 1.2f}));
  EXPECT_NEAR(Vector3::Dot(effect.transform().Forward(), {0, 0, -1}), 1.0f, 1e-5f);  // looks along the normal
  EXPECT_EQ(effect.object().Parent(), &enemy.object());
}

// An effect whose burst is over is played again at the next hit; one still showing is left to
// finish and another is played beside it; once all are showing, a new one is made.
TEST_F(RagdollHitReaction, AFinishedEffectIsReplayedAndAShowingOneIsLeftAlone) {
  Ragdoll& enemy = *duel.enemyRagdoll;
  const int made = Effects(enemy);
  ASSERT_GE(made, 2);
  enemy.OnTakeDamage(20.0f, {0, 1.4f, 1.2f}, {0, 0, -1});
  duel.Tick();
  ASSERT_EQ(Showing(enemy).size(), 1u);
  platform::ParticleEffect& first = *Showing(enemy).front();

  enemy.OnTakeDamage(20.0f, {0.1f, 1.5f, 1.1f}, {0, 0, -1});  // the first still showing
  duel.Tick();
  ASSERT_EQ(Showing(enemy).size(), 2u);
  EXPECT_EQ(Effects(enemy), made);
  EXPECT_EQ(first.transform().Position(), (Vector3{0, 1.4f, 1.2f}));

  for (auto* e : enemy.object().GetComponentsInChildren<platform::ParticleEffect>()) e->Simulate(10.0f);
  ASSERT_TRUE(first.Particles().empty());
  duel.Tick();  // nothing is destroyed once its burst is over
  ASSERT_EQ(Effects(enemy), made);
  enemy.OnTakeDamage(20.0f, {0.2f, 1.3f, 1.0f}, {0, 1, 0});
  EXPECT_EQ(Effects(enemy), made);
  EXPECT_EQ(first.Particles().size(), static_cast<size_t>(first.burstCount));
  EXPECT_EQ(first.transform().Position(), (Vector3{0.2f, 1.3f, 1.0f}));
  EXPECT_NEAR(Vector3::Dot(first.transform().Forward(), {0, 1, 0}), 1.0f, 1e-5f);
  EXPECT_EQ(first.Particles().front().color.r, duel.enemy->skinColor.r);

  for (int i = 1; i < made; ++i) enemy.OnTakeDamage(20.0f, {0, 1.4f, 1.2f}, {0, 0, -1});
  EXPECT_EQ(static_cast<int>(Showing(enemy).size()), made);
  EXPECT_EQ(Effects(enemy), made);
  enemy.OnTakeDamage(20.0f, {0, 1.4f, 1.2f}, {0, 0, -1});  // all showing: one more is made
  duel.Tick();
  EXPECT_EQ(Effects(enemy), made + 1);
  EXPECT_EQ(static_cast<int>(Showing(enemy).size()), made + 1);
}

TEST(KatanaHit, ClashSoundOnlyAboveOneMetrePerSecondBetweenDifferentFighters) {
  struct Case {
    float closing;
    bool sameOwner;
    int sounds;
  } cases[] = {{1.0f, false, 0}, {1.01f, false, 1}, {6.0f, false, 1}, {6.0f, true, 0}};
  for (const Case& c : cases) {
    DuelWorld duel;
    ASSERT_TRUE(duel.ready);
    Sounds sounds(duel.scene);
    ASSERT_NE(sounds.device, nullptr);
    Katana& other = c.sameOwner ? *duel.playerKatana : *duel.enemyKatana;
    platform::Collision hit;
    hit.rigidBody = other.GetComponent<platform::RigidBody>();
    hit.contacts.push_back({other.transform().Position(), {0, 0, 1}, 0});
    hit.relativeVelocity = {0.5f, 0, -c.closing};  // the sideways part does not count
    duel.playerKatana->OnCollisionBegin(hit);
    EXPECT_EQ(sounds.Busy(), c.sounds) << c.closing;
  }
}

TEST_F(RagdollHitReaction, HitSoundAboveTenDamageOnly) {
  Sounds sounds(duel.scene);
  ASSERT_NE(sounds.device, nullptr);
  duel.enemyRagdoll->OnTakeDamage(10.0f, {}, {0, 0, 1});
  EXPECT_EQ(sounds.Busy(), 0);
  duel.enemyRagdoll->OnTakeDamage(10.5f, {}, {0, 0, 1});
  EXPECT_EQ(sounds.Busy(), 1);
}
