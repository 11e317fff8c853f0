/*
 * Feeds pointer events to a tracker by hand and checks the samples each TakeFrame hands back.
 * Press and release flags belong to a single frame, so TakeFrame is called wherever a frame
 * boundary is wanted and left out where events must share a frame. A pointer stays reported while
 * it is inside or held.
 */
#include <gtest/gtest.h>

#include "platform/input/PointerTracker.h"

using namespace platform;

namespace {

TEST(PointerTracker, MouseIsReportedWhileInsideOrHeld) {
  PointerTracker t;
  EXPECT_TRUE(t.TakeFrame().empty());
  t.Move(-1, {5, 5});
  auto f = t.TakeFrame();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_FALSE(f[0].pressedThisFrame);
  // Still inside, not moving: still reported, at its last position.
  f = t.TakeFrame();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].position, Vector2(5, 5));

  t.Down(-1, {6, 6});
  t.Leave(-1);  // dragged out of the window while held
  f = t.TakeFrame();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_TRUE(f[0].pressedThisFrame);
  t.Move(-1, {-20, 6});
  f = t.TakeFrame();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].position, Vector2(-20, 6));
  t.Up(-1, {-30, 6});
  f = t.TakeFrame();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_TRUE(f[0].releasedThisFrame);
  // Both reasons to report it are gone: it left earlier and has now been released.
  EXPECT_TRUE(t.TakeFrame().empty());
}

TEST(PointerTracker, TapInOneFrameAndReleaseThenPressKeepTheirOrder) {
  PointerTracker t;
  t.Down(0, {1, 1});
  t.Up(0, {2, 2});
  t.Leave(0);
  auto f = t.TakeFrame();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_TRUE(f[0].pressedThisFrame);
  EXPECT_TRUE(f[0].releasedThisFrame);
  EXPECT_EQ(f[0].position, Vector2(2, 2));
  EXPECT_TRUE(t.TakeFrame().empty());

  t.Down(0, {1, 1});
  // Closes the first press's frame, so the release and the new press below meet in one frame. That
  // takes two samples, since a single one with both flags means a tap.
  t.TakeFrame();
  t.Up(0, {3, 3});
  t.Down(0, {4, 4});
  f = t.TakeFrame();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_TRUE(f[0].releasedThisFrame);
  EXPECT_FALSE(f[0].pressedThisFrame);
  EXPECT_EQ(f[0].position, Vector2(3, 3));
  EXPECT_TRUE(f[1].pressedThisFrame);
  EXPECT_EQ(f[1].position, Vector2(4, 4));
  EXPECT_TRUE(t.IsPressed(0));
}

TEST(PointerTracker, ReleaseAllLetsGoOfEveryHeldPointer) {
  PointerTracker t;
  t.Down(0, {1, 1});
  t.Down(1, {2, 2});
  t.TakeFrame();
  t.ReleaseAll();
  auto f = t.TakeFrame();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_TRUE(f[0].releasedThisFrame);
  EXPECT_TRUE(f[1].releasedThisFrame);
  EXPECT_TRUE(t.TakeFrame().empty());
}

}  // namespace
