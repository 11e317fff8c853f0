/*
 * Checks the screen rectangle an Image computes from its layout fields, and how a Button runs its
 * click handlers. Screen is global, so the Image test sets a size first and resets it at the end.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/ui/Button.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

TEST(Image, RectFollowsAnchorPositionSizePivotAndLocalScale) {
  Screen::SetSize(540, 960);
  Scene scene;
  auto& img = scene.CreateObject("Main").AddComponent<ui::Image>();
  img.size = {200, 100};
  // The centre of 540 x 960 is (270, 480); taking off half of 200 x 100 gives (170, 430).
  ui::ScreenRect r = img.Rect();  // centred
  EXPECT_FLOAT_EQ(r.x, 170);
  EXPECT_FLOAT_EQ(r.y, 430);
  EXPECT_FLOAT_EQ(r.width, 200);

  img.transform().SetLocalScale({0.5f, 0.5f, 0.5f});  // scales about the pivot
  r = img.Rect();
  EXPECT_FLOAT_EQ(r.x, 220);
  EXPECT_FLOAT_EQ(r.width, 100);
  EXPECT_FLOAT_EQ(r.height, 50);

  img.transform().SetLocalScale({1, 1, 1});
  img.anchor = {0, 1};  // top-left corner, pivot at the rectangle's top-left
  img.pivot = {0, 1};
  img.position = {10, -10};
  // y grows upwards and r.y is the lower edge: the top lies at 960 - 10 = 950, and 950 - 100 =
  // 850.
  r = img.Rect();
  EXPECT_FLOAT_EQ(r.x, 10);
  EXPECT_FLOAT_EQ(r.y, 850);
  EXPECT_TRUE(r.Contains({10, 850}));
  // 10 + 200 = 210 is the right edge, while 900 lies inside 850 to 950, so x alone decides.
  EXPECT_FALSE(r.Contains({210, 900}));  // right edge excluded
  Screen::Reset();
}

TEST(Button, ClickRunsEveryHandlerInOrderAndSurvivesAThrowingOne) {
  Scene scene;
  auto& button = scene.CreateObject("Button").AddComponent<ui::Button>();
  std::string calls;
  button.AddListener([&] { calls += "a"; });
  button.AddListener([] { throw std::runtime_error("handler failed"); });
  button.AddListener([&] { calls += "b"; });
  // The capture has to exist before the click to see the exception being logged.
  LogCapture log;
  button.Click();
  EXPECT_EQ(calls, "ab");
  EXPECT_EQ(log.Count(LogLevel::Exception, "handler failed"), 1);

  button.interactable = false;
  button.Click();
  button.interactable = true;
  button.SetEnabled(false);
  button.Click();
  EXPECT_EQ(calls, "ab");  // neither a non-interactable nor a disabled button reacts
}

}  // namespace
}  // namespace platform
