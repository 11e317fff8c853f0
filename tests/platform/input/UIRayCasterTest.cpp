/*
 * Taps a UI canvas laid over a full-screen world target and checks which of the two receives the
 * tap. Each test adds buttons to the canvas, sends a press and a release through the scene's
 * PointerEventSystem, then reads click counters for the buttons and the shared log for the world.
 * Coordinates are pixels of a 540 by 960 screen, whose centre is (270, 480).
 */
#include <gtest/gtest.h>

#include "InputTestKit.h"
#include "platform/core/Screen.h"
#include "platform/input/PointerEventSystem.h"
#include "platform/input/UIRayCaster.h"
#include "platform/render/ui/Button.h"
#include "platform/render/ui/Image.h"

using namespace platform;
using namespace inputtest;

namespace {

class UIRayCasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(540, 960);
    // A world caster behind the UI that answers everywhere, as a full-screen touch surface does.
    auto& world = scene.CreateObject("World");
    world.AddComponent<Recorder>(log, "world");
    scene.CreateObject("WorldCaster").AddComponent<RegionCaster>().target = &world;
    canvas = &scene.CreateObject("Canvas");
    canvas->AddComponent<UIRayCaster>();
  }
  void TearDown() override { Screen::Reset(); }
  // Press and release go in as two separate Process calls, so the system sees them as two frames
  // of the same pointer 0.
  void Tap(float x, float y) {
    std::vector<PointerSample> down{Down(0, x, y)}, up{Up(0, x, y)};
    scene.Extension<PointerEventSystem>().Process(down);
    scene.Extension<PointerEventSystem>().Process(up);
  }
  ui::Button& AddButton(const char* name, Vector2 size) {
    auto& o = scene.CreateObject(name, &canvas->transform());
    auto& b = o.AddComponent<ui::Button>();
    b.size = size;  // centred on the screen
    return b;
  }

  Scene scene;
  SceneObject* canvas = nullptr;
  std::vector<Received> log;
};

TEST_F(UIRayCasterTest, ButtonUnderThePointerIsClickedInsteadOfTheWorld) {
  int clicks = 0;
  AddButton("Button", {200, 100}).AddListener([&] { ++clicks; });
  Tap(270, 480);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(log.empty());
  // The button reaches from y = 430 to 530, so 600 misses it.
  Tap(270, 600);  // outside the button: the world gets it
  EXPECT_EQ(clicks, 1);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].who, "world");
}

TEST_F(UIRayCasterTest, TheImageDrawnLastWinsAndNonTargetsAreSkipped) {
  int below = 0, above = 0;
  AddButton("Below", {400, 400}).AddListener([&] { ++below; });
  auto& top = AddButton("Above", {100, 100});
  top.AddListener([&] { ++above; });
  Tap(270, 480);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);

  top.raycastTarget = false;
  Tap(270, 480);
  EXPECT_EQ(below, 1);

  // Half scale about the centre: a point inside the full rectangle but outside the half one.
  auto& below2 = *canvas->Find("Below")->GetComponent<ui::Button>();
  below2.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  // At half scale the 400-wide button reaches 100 to each side of the centre instead of 200, so an
  // offset of 150 misses and 90 hits.
  Tap(270 + 150, 480);
  EXPECT_EQ(below, 1);
  Tap(270 + 90, 480);
  EXPECT_EQ(below, 2);

  below2.SetEnabled(false);
  Tap(270, 480);
  EXPECT_EQ(below, 2);
  EXPECT_FALSE(log.empty());
}

TEST_F(UIRayCasterTest, AHigherSortingOrderLiesOnTopWhateverTheCreationOrder) {
  int first = 0, second = 0;
  auto& raised = AddButton("Raised", {200, 200});
  raised.AddListener([&] { ++first; });
  raised.sortingOrder = 5;
  AddButton("Later", {200, 200}).AddListener([&] { ++second; });
  Tap(270, 480);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // Changed after the first tap, so the order has to be looked up again at the next one.
  raised.sortingOrder = -5;  // below again: the one created later wins
  Tap(270, 480);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

}  // namespace
