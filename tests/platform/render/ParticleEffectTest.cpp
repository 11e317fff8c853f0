#include <gtest/gtest.h>

#include "platform/app/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

struct ParticleFixture : ::testing::Test {
  ParticleFixture() { TimeControl::Reset(); }
  Scene scene;
  PlayerLoop loop{scene};
};

TEST_F(ParticleFixture, BurstAtStartUsesTheStartColourSetAfterCreation) {
  SceneObject& obj = scene.CreateObject("Hit");
  obj.transform().SetPosition({1, 2, 3});
  auto& fx = obj.AddComponent<ParticleEffect>();
  fx.burstCount = 8;
  fx.startColor = {0.9f, 0.7f, 0.6f, 1};  // set after instantiation, before the first frame
  EXPECT_TRUE(fx.Particles().empty());

  loop.Frame(1.0 / 60.0);  // start hook emits, frame tick simulates
  ASSERT_EQ(fx.Particles().size(), 8u);
  for (const auto& p : fx.Particles()) {
    EXPECT_FLOAT_EQ(p.color.r, 0.9f);
    EXPECT_FLOAT_EQ(p.color.g, 0.7f);
    EXPECT_GT(p.position.z, 3.0f);  // thrown along the object's forward axis
    EXPECT_LT(p.color.a, 1.0f);     // fading with age
  }
}

// Made ahead of use: idle, not alive and kept, until the first Emit.
TEST_F(ParticleFixture, WithoutPlayOnStartItIdlesUntilEmitted) {
  SceneObject& obj = scene.CreateObject("Hit");
  auto& fx = obj.AddComponent<ParticleEffect>();
  fx.burstCount = 5;
  fx.playOnStart = false;
  fx.removeWhenDone = false;
  for (int i = 0; i < 3; ++i) loop.Frame(1.0 / 60.0);
  EXPECT_TRUE(fx.Particles().empty());
  EXPECT_FALSE(fx.IsAlive());
  EXPECT_FALSE(obj.IsDestroyPending());
  fx.Emit();
  EXPECT_EQ(fx.Particles().size(), 5u);
  EXPECT_TRUE(fx.IsAlive());
}

TEST_F(ParticleFixture, SimulateAppliesGravityAndTheBurstRemovesItsObjectWhenDone) {
  SceneObject& obj = scene.CreateObject("Hit");
  auto& fx = obj.AddComponent<ParticleEffect>();
  fx.spreadAngle = 0;  // straight along +z
  fx.speed = 2;
  fx.gravity = 10;
  fx.lifetime = 0.45f;
  Ref<SceneObject> alive = &obj;

  loop.Frame(0.1);
  ASSERT_FALSE(fx.Particles().empty());
  const auto& p = fx.Particles().front();
  EXPECT_NEAR(p.velocity.y, -1.0, 1e-5);  // 10 m/s² for 0.1 s
  EXPECT_NEAR(p.position.z, 0.2, 1e-5);
  EXPECT_NEAR(p.position.y, -0.1, 1e-5);  // semi-implicit Euler: velocity first

  for (int i = 0; i < 3; ++i) loop.Frame(0.1);
  EXPECT_TRUE(alive);  // 0.4 s: still alive
  loop.Frame(0.1);     // 0.5 s: past its 0.45 s, expired;, object destroyed at the end of this frame
  EXPECT_FALSE(alive);
}

TEST_F(ParticleFixture, KeptWhenRemoveWhenDoneIsOffAndSameSeedSameBurst) {
  auto make = [this](int seed) -> ParticleEffect& {
    auto& fx = scene.CreateObject("Fx").AddComponent<ParticleEffect>();
    fx.randomSeed = seed;
    fx.removeWhenDone = false;
    fx.lifetime = 0.05f;
    return fx;
  };
  ParticleEffect& a = make(42);
  ParticleEffect& b = make(42);
  ParticleEffect& c = make(43);
  a.Emit();
  b.Emit();
  c.Emit();
  EXPECT_EQ(a.Particles()[3].velocity, b.Particles()[3].velocity);
  EXPECT_NE(a.Particles()[3].velocity, c.Particles()[3].velocity);
  Ref<SceneObject> alive = &a.object();
  for (int i = 0; i < 5; ++i) loop.Frame(0.1);
  EXPECT_TRUE(alive);
  EXPECT_TRUE(a.Particles().empty());
  EXPECT_FALSE(a.IsAlive());
}

}  // namespace
}  // namespace platform
