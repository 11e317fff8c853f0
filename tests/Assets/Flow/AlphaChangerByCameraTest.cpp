/*
 * Checks the alpha that a bamboo's renderer receives from its distance to the active viewpoint.
 * The fixture puts two viewpoints and one bamboo under the rig's level. Tests move the bamboo or
 * switch viewpoints, call ManualUpdate by hand and read the value back from the renderer's
 * property block.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/AlphaChangerByCamera.h"
#include "CameraRig.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PropertyId.h"

using platform::Vector3;

namespace {

class AlphaChangerTest : public ::testing::Test, protected CameraRig {
 protected:
  // The rig base and the members below are initialised before this body runs, so both viewpoints
  // already hang under the level when the manager starts. Priority 5 makes near the active one.
  AlphaChangerTest() {
    near.priority = 5;
    manager.ManualStart(&real, &level, {});
    changer.ManualStart(&manager);
  }
  VirtualCamera& AddCamera(const char* name, Vector3 at) {
    auto& o = scene.CreateObject(name, &levelObject.transform());
    o.transform().SetPosition(at);
    return o.AddComponent<VirtualCamera>();
  }
  // The fallback of -1 lies outside the ramp, so a value that was never written cannot pass for a
  // real one.
  float Written() const { return renderer.PropertyBlock().GetFloat(AlphaChangerByCamera::Alpha(), -1); }

  VirtualCamera& near = AddCamera("Near", {0, 0, 0});
  VirtualCamera& far = AddCamera("Far", {0, 0, 10});
  platform::SceneObject& bamboo = scene.CreateObject("Bamboo", &levelObject.transform());
  platform::MeshRenderer& renderer = bamboo.AddComponent<platform::MeshRenderer>();
  AlphaChangerByCamera& changer = bamboo.AddComponent<AlphaChangerByCamera>();
};

TEST_F(AlphaChangerTest, DefaultRampByDistance) {
  struct Case {
    float distance, value;
  };
  // Near sits at the origin, so x is the distance. 1.05 is halfway between 0.1 and 2, which gives
  // the middle of 1 and 0.1, 0.55; beyond either end the value stays flat.
  const Case cases[] = {{0, 1}, {0.1f, 1}, {1.05f, 0.55f}, {2, 0.1f}, {50, 0.1f}};
  for (const Case& c : cases) {
    bamboo.transform().SetPosition({c.distance, 0, 0});
    changer.ManualUpdate();
    EXPECT_NEAR(Written(), c.value, 1e-6f) << c.distance << " m";
  }
  EXPECT_EQ(AlphaChangerByCamera::Alpha(), platform::Shader::PropertyToID("_Alpha"));
}

TEST_F(AlphaChangerTest, EqualDistancesGiveMaxAlphaEverywhere) {
  // A ramp of zero width would divide by zero; the distances tried lie below, at and above it.
  changer.minDistance = changer.maxDistance = 1;
  for (float d : {0.0f, 1.0f, 3.0f}) {
    bamboo.transform().SetPosition({d, 0, 0});
    changer.ManualUpdate();
    EXPECT_EQ(Written(), 1.0f) << d;
  }
}

TEST_F(AlphaChangerTest, ReversedDistancesReverseTheRamp) {
  changer.minDistance = 2;
  changer.maxDistance = 0.1f;
  EXPECT_NEAR(changer.ValueAt(0.1f), 0.1f, 1e-6f);
  EXPECT_NEAR(changer.ValueAt(2), 1, 1e-6f);
}

TEST_F(AlphaChangerTest, FollowsTheActiveViewpointAtOnceNotTheBlendedCamera) {
  bamboo.transform().SetPosition({0, 0, 9.5f});  // 9.5 m from near, 0.5 m from far
  manager.ManualUpdate(0.02f);
  changer.ManualUpdate();
  EXPECT_NEAR(Written(), 0.1f, 1e-6f);
  far.SetPriority(10);
  changer.ManualUpdate();  // before the manager's own update: the switch is seen here
  // At 0.5 m the ramp gives 1 - 0.9 * 0.4 / 1.9, about 0.81, well apart from the 0.1 that near's
  // 9.5 m gave.
  EXPECT_NEAR(Written(), changer.ValueAt(0.5f), 1e-6f);
  manager.ManualUpdate(0.02f);  // the real camera is still near the old view
  EXPECT_LT(real.transform().Position().z, 1);
  EXPECT_EQ(manager.PreviousCamera(), &near);
}

TEST_F(AlphaChangerTest, AColourOverrideOnTheSameRendererSurvives) {
  const int colorId = platform::Shader::PropertyToID("_BaseColor");
  platform::MaterialPropertyBlock block;
  block.SetColor(colorId, platform::Color(0.2f, 0.8f, 0.3f, 1));
  renderer.SetPropertyBlock(block);
  // The alpha has to be merged into the block already set; writing a new block would drop the
  // colour.
  changer.ManualUpdate();
  EXPECT_EQ(renderer.PropertyBlock().GetColor(colorId), platform::Color(0.2f, 0.8f, 0.3f, 1));
  EXPECT_TRUE(renderer.PropertyBlock().HasFloat(AlphaChangerByCamera::Alpha()));
}

TEST_F(AlphaChangerTest, NoRendererOrNoCameraWritesNothing) {
  auto& bare = scene.CreateObject("Bare", &levelObject.transform()).AddComponent<AlphaChangerByCamera>();
  bare.ManualStart(&manager);
  bare.ManualUpdate();  // nothing to write to, and no failure
  platform::SceneObject& empty = scene.CreateObject("Empty level", &root.transform());
  // Restarting the same manager on a level without viewpoints leaves the changer with no camera to
  // measure from. No update has written before this, so the block must still be absent.
  manager.ManualStart(&real, &empty.AddComponent<Level>(), {});
  changer.ManualUpdate();
  EXPECT_FALSE(renderer.HasPropertyBlock());
}

}  // namespace
