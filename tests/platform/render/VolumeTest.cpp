/*
 * Checks the clamped saturation parameter and how a PostProcessVolume hands out its profile. A
 * volume starts with the shared profile as its active one; asking for Profile() gives it a copy of
 * its own, which is active from then on. Current picks one volume from the scene by enabled state
 * and priority.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/render/PostProcessVolume.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

TEST(ColorAdjustments, SaturationIsClampedOnWrite) {
  struct Case {
    float written, stored;
  };
  const Case cases[] = {{30, 30}, {-80, -80}, {100, 100}, {-100, -100}, {100.5f, 100}, {250, 100},
                        {-1e9f, -100}, {std::numeric_limits<float>::infinity(), 100}};
  for (const Case& c : cases) {
    ColorAdjustments ca;
    ca.saturation.SetValue(c.written);
    EXPECT_EQ(ca.saturation.value(), c.stored) << "written " << c.written;
  }
  ColorAdjustments ca;
  ca.saturation.SetValue(-25);
  // NaN compares false with both limits, so clamping alone could not bring it into range.
  ca.saturation.SetValue(std::nanf(""));  // refused: the value stays
  EXPECT_EQ(ca.saturation.value(), -25);
  EXPECT_EQ(ca.saturation.min(), -100);
  EXPECT_EQ(ca.saturation.max(), 100);
  EXPECT_FALSE(ca.saturation.overrideState);
  EXPECT_EQ(ClampedFloatParameter(500, -100, 100).value(), 100);  // the start value too
}

TEST(PostProcessVolume, ProfileIsTheVolumesOwnCopyOfTheSharedOne) {
  Scene scene;
  auto& volume = scene.CreateObject("Volume").AddComponent<PostProcessVolume>();
  EXPECT_EQ(volume.ActiveProfile(), nullptr);

  auto shared = std::make_shared<VolumeProfile>();
  shared->Add<ColorAdjustments>().saturation.SetValue(10);
  volume.SetSharedProfile(shared);
  // This must be checked before the first Profile() call, because that call replaces the shared
  // profile as the active one.
  EXPECT_EQ(volume.ActiveProfile(), shared.get());

  ColorAdjustments* ca = volume.Profile().TryGet<ColorAdjustments>();
  ASSERT_NE(ca, nullptr);
  ca->saturation.SetValue(-80);
  EXPECT_EQ(&volume.Profile(), volume.ActiveProfile());  // one instance, made once
  EXPECT_EQ(ca->saturation.value(), -80);
  const ColorAdjustments* original = shared->TryGet<ColorAdjustments>();
  ASSERT_NE(original, nullptr);
  // Different addresses show that the copy is deep: the adjustments themselves are duplicated, not
  // just the profile holding them.
  ASSERT_NE(original, ca);
  EXPECT_EQ(original->saturation.value(), 10);  // the asset is untouched
}

TEST(PostProcessVolume, ProfileWithoutOverrideHasNone) {
  Scene scene;
  auto& volume = scene.CreateObject("Volume").AddComponent<PostProcessVolume>();
  volume.SetSharedProfile(std::make_shared<VolumeProfile>());
  EXPECT_EQ(volume.Profile().TryGet<ColorAdjustments>(), nullptr);
  EXPECT_FALSE(volume.Profile().Has<ColorAdjustments>());
}

TEST(PostProcessVolume, CurrentIsTheEnabledOneWithHighestPriority) {
  Scene scene;
  auto& low = scene.CreateObject("Low").AddComponent<PostProcessVolume>();
  auto& high = scene.CreateObject("High").AddComponent<PostProcessVolume>();
  // The low volume was created first and keeps its default priority, so winning here depends on
  // priority and not on creation order.
  high.priority = 5;
  EXPECT_EQ(PostProcessVolume::Current(scene), &high);
  high.SetEnabled(false);
  EXPECT_EQ(PostProcessVolume::Current(scene), &low);
}

}  // namespace
}  // namespace platform
