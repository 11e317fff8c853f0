#include <gtest/gtest.h>

#include <cmath>

#include "HyperCasual/CpiTest/Scripts/LevelComplete.h"
#include "platform/core/Time.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Scene.h"

using Morup::HyperCasual::LevelComplete;
using platform::ui::Image;

namespace {

class LevelCompleteTest : public ::testing::Test {
 protected:
  LevelCompleteTest() {
    overlay.back = &back;
    overlay.main = &main;
  }
  void SetUp() override {
    platform::TimeControl::Reset();
    RunFrames(1, 1.0 / 60);  // the overlay's start hook
  }
  // Frames through the scene, so the component's own frame update runs.
  void RunFrames(int n, double dt) {
    for (int i = 0; i < n; ++i) {
      platform::TimeControl::BeginFrame(dt);
      scene.RunPendingStarts();
      scene.FrameTick();
    }
  }
  static float Scale(const Image& i) { return i.transform().LocalScale().x; }

  platform::Scene scene;
  platform::SceneObject& root = scene.CreateObject("Overlay");
  Image& back = scene.CreateObject("Back", &root.transform()).AddComponent<Image>();
  Image& main = scene.CreateObject("Main", &root.transform()).AddComponent<Image>();
  LevelComplete& overlay = root.AddComponent<LevelComplete>();
};

TEST_F(LevelCompleteTest, StartHidesBothImages) {
  EXPECT_FALSE(main.Enabled());
  EXPECT_FALSE(back.Enabled());
}

TEST_F(LevelCompleteTest, AfterAQuarterSecondAtAnyFrameRate) {
  for (int fps : {40, 60, 120, 144, 240}) {
    SCOPED_TRACE(fps);
    overlay.Show();
    RunFrames(fps / 4, 1.0 / fps);  // 0.25 s
    EXPECT_NEAR(Scale(main), 1 - std::exp(-4.0f), 1e-5f);
    EXPECT_NEAR(Scale(back), 1.2f * (1 - std::exp(-3.0f)), 1e-5f);
    EXPECT_NEAR(back.color.a, std::exp(-1.0f), 1e-5f);
    EXPECT_EQ(back.transform().LocalScale().y, Scale(back));
    EXPECT_EQ(back.transform().LocalScale().z, Scale(back));
    EXPECT_TRUE(back.Enabled());  // only transparent, never disabled
  }
}

TEST_F(LevelCompleteTest, WithoutAnimationOnlyTheMainImageAtFullSize) {
  overlay.SetEnableAnimation(false);
  overlay.Show();
  EXPECT_TRUE(main.Enabled());
  EXPECT_FALSE(back.Enabled());
  EXPECT_EQ(Scale(main), 1);
  const float backScale = Scale(back);
  overlay.ManualUpdate(0.1f);
  EXPECT_EQ(Scale(main), 1);
  EXPECT_EQ(Scale(back), backScale);
}

TEST_F(LevelCompleteTest, WithoutAutoUpdateNothingGrows) {
  overlay.autoUpdate = false;
  overlay.Show();
  RunFrames(30, 1.0 / 60);
  EXPECT_EQ(Scale(main), 0);
  EXPECT_EQ(Scale(back), 0);
}

TEST_F(LevelCompleteTest, HideThenShowRestartsAndUpdateAfterHideDoesNothing) {
  overlay.Show();
  overlay.ManualUpdate(0.5f);
  overlay.Hide();
  const float s = Scale(main);
  overlay.ManualUpdate(0.5f);
  EXPECT_EQ(Scale(main), s);
  back.color = platform::Color(1, 0, 0, 0.5f);
  overlay.Show();
  EXPECT_EQ(Scale(main), 0);
  EXPECT_EQ(Scale(back), 0);
  EXPECT_EQ(back.color, platform::Color::White());  // any colour replaced by white
  back.color = platform::Color(0, 1, 0, 0.5f);
  overlay.ManualUpdate(0.01f);
  EXPECT_EQ(back.color.r, 1);
  EXPECT_EQ(back.color.g, 1);
}

}  // namespace
