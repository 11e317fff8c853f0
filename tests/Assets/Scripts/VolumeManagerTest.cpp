#include <gtest/gtest.h>

#include <vector>

#include "Assets/Scripts/VolumeManager.h"
#include "platform/scene/Scene.h"

using platform::ColorAdjustments;
using platform::PostProcessVolume;
using platform::Scene;

namespace {

struct VolumeFixture {
  Scene scene;
  platform::SceneObject& root = scene.CreateObject("Root");
  PostProcessVolume& volume = root.AddComponent<PostProcessVolume>();
  VolumeManager& manager = root.AddComponent<VolumeManager>();
  platform::SceneObject& player = scene.CreateObject("Player", &root.transform());
  VolumeController& controller = player.AddComponent<VolumeController>();

  explicit VolumeFixture(bool withOverride = true) {
    if (withOverride) volume.Profile().Add<ColorAdjustments>();
  }
  float Value() { return manager.CurrentSaturation(); }
};

}  // namespace

TEST(VolumeManager, FirstUpdateOfACycleHoldsThenTheGapCloses) {
  VolumeFixture f;
  f.manager.ManualStart();
  f.controller.SetSaturation(-80);  // through the link set by ManualStart
  f.manager.ManualUpdate(1.0f / 60);
  EXPECT_EQ(f.Value(), 0.0f);  // t = 0 at blend time 0
  f.manager.ManualUpdate(1.0f / 60);
  EXPECT_LT(f.Value(), 0.0f);
  EXPECT_GT(f.Value(), -80.0f);
}

TEST(VolumeManager, CyclesRestartAfterAboutThreeAndAHalfSeconds) {
  VolumeFixture f;
  f.manager.ManualStart();
  const float dt = 1.0f / 60;
  // Cycle the target through three values so there is always a gap: only a frame at the start of a cycle
  // (t = 0) leaves the value where it was. Target changes never touch the cycle itself.
  std::vector<int> holds;
  for (int frame = 0; frame < 500; ++frame) {
    f.manager.SetSaturation(-50.0f + 60.0f * static_cast<float>(frame % 3));  // never the start value 0
    float before = f.Value();
    f.manager.ManualUpdate(dt);
    if (f.Value() == before) holds.push_back(frame);
  }
  // t reaches exactly 1 once blend time × 5 exceeds 25·ln 2 (blend time > 3.466 s); the frame
  // after it starts the next cycle at t = 0.
  ASSERT_GE(holds.size(), 3u);
  EXPECT_EQ(holds[0], 0);
  EXPECT_NEAR((holds[1] - holds[0]) * dt, 3.48f, 0.02f);
  EXPECT_EQ(holds[2] - holds[1], holds[1] - holds[0]);
}

TEST(VolumeManager, FactorZeroNeverMovesAndNoOverrideIgnoresTargets) {
  VolumeFixture f;
  f.manager.saturationBlendFactor = 0;
  f.manager.ManualStart();
  f.manager.SetSaturation(50);
  for (int k = 0; k < 600; ++k) f.manager.ManualUpdate(0.02f);
  EXPECT_EQ(f.Value(), 0.0f);

  VolumeFixture bare(false);
  bare.manager.ManualStart();
  bare.manager.SetSaturation(-80);  // lost: no override yet
  bare.volume.Profile().Add<ColorAdjustments>();
  bare.manager.ManualStart();
  for (int k = 0; k < 400; ++k) bare.manager.ManualUpdate(0.02f);
  EXPECT_EQ(bare.Value(), 0.0f);
}

TEST(VolumeManager, SaturationIsClampedToTheOverrideRange) {
  VolumeFixture f;
  f.manager.ManualStart();
  f.manager.SetSaturation(-500);
  for (int k = 0; k < 400; ++k) f.manager.ManualUpdate(0.02f);
  EXPECT_EQ(f.Value(), -100.0f);
}
