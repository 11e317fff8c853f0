/*
 * Swaps the browser side of the component for a wrapper that only counts, then checks what reaches
 * it through button clicks, direct calls and the frame loop. The fixture sets the component's
 * fields while its object is inactive, because the buttons must be known by the time the object is
 * activated. The scene owns the component and the component owns the wrapper, so the fixture's raw
 * pointers are good only while the scene keeps them alive. Time moves only through player.Frame,
 * which makes the frame counts exact or off by one at most.
 */
#include "HyperCasual/CpiTest/Web/Scripts/WebglCpiTestKit.h"

#include <gtest/gtest.h>

#include "platform/app/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

using Morup::HyperCasual::BrowserAnalyticsWrapper;
using Morup::HyperCasual::WebglCpiTestKit;
using platform::ui::Button;

namespace {

struct RecordingWrapper : BrowserAnalyticsWrapper {
  int levelStart = 0, levelEnd = 0, levelLoop = 0, engagement = 0;
  std::vector<int> engagementFrames;
  void OnLevelStart() override { ++levelStart; }
  void OnLevelEnd() override { ++levelEnd; }
  void OnLevelLoop() override { ++levelLoop; }
  void OnUpdateEngagament() override {
    ++engagement;
    engagementFrames.push_back(platform::Time::frameCount());
  }
};

class WebglCpiTestKitTest : public testing::Test {
 protected:
  void SetUp() override {
    // Time is static state shared between tests. The expected frame numbers, such as 22 and 43,
    // count from a fresh start.
    platform::TimeControl::Reset();
    auto& root = scene.CreateObject("WebglCpiTestKit");
    root.SetActive(false);  // fields first, then creation, as a template load does
    auto recorder = std::make_unique<RecordingWrapper>();
    // The raw pointer is taken before the move, since the component owns the recorder from then
    // on.
    wrapper = recorder.get();
    kit = &root.AddComponent<WebglCpiTestKit>(std::move(recorder));
    startButton = &scene.CreateObject("LevelStart", &root.transform()).AddComponent<Button>();
    endButton = &scene.CreateObject("LevelEnd", &root.transform()).AddComponent<Button>();
    loopButton = &scene.CreateObject("LevelLoop", &root.transform()).AddComponent<Button>();
    engagementButton = &scene.CreateObject("Engagement", &root.transform()).AddComponent<Button>();
    kit->_debugLevelStartButton = startButton;
    kit->_debugLevelEndButton = endButton;
    kit->_debugLevelLoopButton = loopButton;
    kit->_debugEngagementButton = engagementButton;
    root.SetActive(true);
  }

  // The scene is declared before the player that refers to it, so it is also destroyed after it.
  platform::Scene scene;
  platform::PlayerLoop player{scene};
  WebglCpiTestKit* kit = nullptr;
  RecordingWrapper* wrapper = nullptr;
  Button* startButton = nullptr;
  Button* endButton = nullptr;
  Button* loopButton = nullptr;
  Button* engagementButton = nullptr;
};

}  // namespace

TEST_F(WebglCpiTestKitTest, EachButtonCallsItsOperationOncePerClick) {
  // Exactly one listener per button: a second hookup would report each click twice.
  for (Button* b : {startButton, endButton, loopButton, engagementButton}) EXPECT_EQ(b->ListenerCount(), 1);
  startButton->Click();
  EXPECT_EQ(wrapper->levelStart, 1);
  EXPECT_EQ(wrapper->levelEnd + wrapper->levelLoop + wrapper->engagement, 0);
  endButton->Click();
  endButton->Click();
  EXPECT_EQ(wrapper->levelEnd, 2);
  EXPECT_EQ(wrapper->levelLoop, 0);
  loopButton->Click();
  EXPECT_EQ(wrapper->levelLoop, 1);
  engagementButton->Click();
  EXPECT_EQ(wrapper->engagement, 1);
  EXPECT_EQ(wrapper->levelStart, 1);
  EXPECT_EQ(wrapper->levelEnd, 2);
  EXPECT_EQ(kit->Time(), 0.0f);  // clicks change no state of the component
}

TEST_F(WebglCpiTestKitTest, LevelStartAndEndGoToTheWrapper) {
  kit->OnLevelStart();
  kit->OnLevelEnd(false);
  EXPECT_EQ(wrapper->levelStart, 1);
  EXPECT_EQ(wrapper->levelEnd, 1);
  EXPECT_EQ(wrapper->levelLoop, 0);
  // A true argument reports the end and, in addition, one loop; false reported the end alone.
  kit->OnLevelEnd(true);
  EXPECT_EQ(wrapper->levelEnd, 2);
  EXPECT_EQ(wrapper->levelLoop, 1);
}

TEST_F(WebglCpiTestKitTest, EngagementAbout1800FramesApartAt60PerSecond) {
  // 3700 frames are about 61.7 s, enough for two 30 s intervals but not a third. The tolerance of
  // one frame allows for rounding in the summed float time.
  for (int i = 0; i < 3700; ++i) player.Frame(1.0 / 60.0);
  ASSERT_EQ(wrapper->engagement, 2);
  EXPECT_NEAR(wrapper->engagementFrames[0], 1800, 1);
  EXPECT_NEAR(wrapper->engagementFrames[1] - wrapper->engagementFrames[0], 1800, 1);
}

TEST_F(WebglCpiTestKitTest, ALongFrameAddsAtMostTheCapAndTimeScaleDoesNotMatter) {
  player.Frame(2.0);
  EXPECT_FLOAT_EQ(kit->Time(), 0.05f);
  platform::Time::SetTimeScale(0);
  // 0.03125 s is below the 0.05 s cap and counts in full even at scale 0: 0.05 + 0.03125 =
  // 0.08125.
  player.Frame(0.03125);
  EXPECT_FLOAT_EQ(kit->Time(), 0.08125f);
  platform::Time::SetTimeScale(1);
}

TEST_F(WebglCpiTestKitTest, RemainderCarriesOverAndOnceAFrame) {
  kit->_engagementEventInterval = 1.0f;
  // 3/64 s frames are exact in float: 22 frames make 1.03125 s, leaving 0.03125 s over.
  for (int i = 0; i < 22; ++i) {
    player.Frame(3.0 / 64.0);
    kit->FrameTick();  // a second tick in the same frame adds nothing
  }
  ASSERT_EQ(wrapper->engagement, 1);
  EXPECT_EQ(wrapper->engagementFrames[0], 22);
  EXPECT_EQ(kit->Time(), 0.03125f);
  // With the remainder, the next one needs 21 frames, not 22.
  for (int i = 0; i < 21; ++i) player.Frame(3.0 / 64.0);
  // 0.03125 + 21 × 0.046875 = 1.015625 s passes the interval, while 20 frames would give only
  // 0.96875 s.
  ASSERT_EQ(wrapper->engagement, 2);
  EXPECT_EQ(wrapper->engagementFrames[1], 43);
}

TEST_F(WebglCpiTestKitTest, AnIntervalOfZeroNotifiesEveryFrame) {
  kit->_engagementEventInterval = 0;
  for (int i = 0; i < 5; ++i) player.Frame(1.0 / 60.0);
  EXPECT_EQ(wrapper->engagement, 5);
}

TEST(WebglCpiTestKit, AButtonThatOutlivesTheComponentClicksIntoNothing) {
  // The counter is shared because the wrapper dies with its component, and the count is still read
  // afterwards.
  struct Counting : BrowserAnalyticsWrapper {
    explicit Counting(std::shared_ptr<int> c) : calls(std::move(c)) {}
    std::shared_ptr<int> calls;
    void OnLevelStart() override { ++*calls; }
  };
  platform::Scene scene;
  platform::PlayerLoop player{scene};
  auto calls = std::make_shared<int>(0);
  auto& panel = scene.CreateObject("DebugPanel");  // the buttons live elsewhere in the scene
  Button* buttons[4];
  for (Button*& b : buttons) b = &scene.CreateObject("Button", &panel.transform()).AddComponent<Button>();
  auto& root = scene.CreateObject("WebglCpiTestKit");
  root.SetActive(false);
  auto& kit = root.AddComponent<WebglCpiTestKit>(std::make_unique<Counting>(calls));
  kit._debugLevelStartButton = buttons[0];
  kit._debugLevelEndButton = buttons[1];
  kit._debugLevelLoopButton = buttons[2];
  kit._debugEngagementButton = buttons[3];
  root.SetActive(true);
  buttons[0]->Click();
  EXPECT_EQ(*calls, 1);
  scene.Destroy(root);
  // Destruction waits for the end of the frame, so without this frame the second click would still
  // find the component.
  player.Frame(1.0 / 60.0);  // frees it
  buttons[0]->Click();
  EXPECT_EQ(*calls, 1);
}
