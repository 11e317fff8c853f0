/*
 * Feeds frames of pointer samples to the event system of a small scene and reads the log of
 * handler calls to check routing, bubbling, ranking and release. A test builds objects with
 * recording handlers, aims casters at them, then calls Frame once for each simulated frame.
 * Pointer state carries over between those calls, so their order matters. A pointer missing from a
 * frame counts as gone, so a finger that stays down has to be sent again each time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "InputTestKit.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/PointerEventSystem.h"

using namespace platform;
using namespace inputtest;

namespace {

class EventSystemTest : public ::testing::Test {
 protected:
  // The size sets the bounds that positions are checked against. It is set through static calls,
  // so TearDown resets it to keep it from leaking into other tests.
  void SetUp() override { Screen::SetSize(540, 960); }
  void TearDown() override { Screen::Reset(); }

  PointerEventSystem& system() { return scene.Extension<PointerEventSystem>(); }
  void Frame(std::vector<PointerSample> samples) { system().Process(samples); }
  std::vector<std::string> Names(const std::string& what) const {
    std::vector<std::string> out;
    for (const auto& r : log)
      if (r.what == what) out.push_back(r.who);
    return out;
  }

  Scene scene;
  std::vector<Received> log;
};

TEST_F(EventSystemTest, TwoFingersAreRoutedEachToTheObjectItPressed) {
  auto& left = scene.CreateObject("Left");
  left.AddComponent<Recorder>(log, "left");
  auto& right = scene.CreateObject("Right");
  right.AddComponent<Recorder>(log, "right");
  auto& casters = scene.CreateObject("Casters");
  auto& l = casters.AddComponent<RegionCaster>();
  l.target = &left;
  // Half of the 540 wide screen. The region excludes its right edge, so x = 270 belongs to the
  // right caster alone.
  l.maxX = 270;
  auto& r = casters.AddComponent<RegionCaster>();
  r.target = &right;
  r.minX = 270;

  Frame({Down(0, 100, 500), Down(1, 400, 500)});
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].who, "left");
  EXPECT_EQ(log[0].pointerId, 0);
  EXPECT_EQ(log[1].who, "right");
  EXPECT_EQ(log[1].pointerId, 1);

  // Finger 1 slides onto the left half and lifts there: its up still goes to what it pressed,
  // and no click, because the release is over another object.
  Frame({Hold(0, 100, 500), Hold(1, 200, 500)});
  // Finger 0 is sent along as a hold; leaving it out would release it and spoil the checks on its
  // press below.
  Frame({Hold(0, 100, 500), Up(1, 200, 500)});
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].who, "right");
  EXPECT_EQ(log[2].what, "up");
  EXPECT_EQ(log[2].pointerId, 1);
  const PointerEventData* f0 = system().Pointer(0);
  ASSERT_NE(f0, nullptr);
  EXPECT_TRUE(f0->pressed);
  EXPECT_EQ(f0->pointerPress.Get(), &left);

  // The finger has moved by one pixel but is still over the object it pressed, so the up is
  // followed by a click.
  Frame({Up(0, 101, 500)});
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[3].who, "left");
  EXPECT_EQ(log[3].what, "up");
  EXPECT_EQ(log[4].who, "left");
  EXPECT_EQ(log[4].what, "click");
}

TEST_F(EventSystemTest, DownAndUpBubbleToTheFirstAncestorWithAHandler) {
  auto& root = scene.CreateObject("Root");
  root.AddComponent<Recorder>(log, "root");
  auto& mid = scene.CreateObject("Mid", &root.transform());
  auto& midHandler = mid.AddComponent<Recorder>(log, "mid");
  auto& leaf = scene.CreateObject("Leaf", &mid.transform());
  auto& caster = scene.CreateObject("Caster").AddComponent<RegionCaster>();
  caster.target = &leaf;

  // The leaf is hit but has no handler, so the search climbs to mid and stops there; root has a
  // handler too and must stay silent.
  Frame({Down(0, 10, 10)});
  Frame({Up(0, 10, 10)});
  EXPECT_EQ(Names("down"), std::vector<std::string>{"mid"});
  EXPECT_EQ(Names("up"), std::vector<std::string>{"mid"});
  EXPECT_EQ(Names("click"), std::vector<std::string>{"mid"});

  // A disabled handler does not count: the event goes on up to the root.
  log.clear();
  midHandler.SetEnabled(false);
  Frame({Down(0, 10, 10)});
  Frame({Up(0, 10, 10)});
  EXPECT_EQ(Names("down"), std::vector<std::string>{"root"});
  EXPECT_EQ(Names("up"), std::vector<std::string>{"root"});
}

TEST_F(EventSystemTest, UpSkipsAnObjectThatHandlesOnlyDown) {
  auto& root = scene.CreateObject("Root");
  root.AddComponent<Recorder>(log, "root");
  auto& leaf = scene.CreateObject("Leaf", &root.transform());
  // Each event looks for its own handler: down stops at the leaf, while up finds nothing there and
  // climbs on to root.
  leaf.AddComponent<DownOnly>(log);
  scene.CreateObject("Caster").AddComponent<RegionCaster>().target = &leaf;

  Frame({Down(3, 10, 10)});
  Frame({Up(3, 10, 10)});
  EXPECT_EQ(Names("down"), std::vector<std::string>{"downOnly"});
  EXPECT_EQ(Names("up"), std::vector<std::string>{"root"});
}

TEST_F(EventSystemTest, EveryEnabledHandlerOnTheTargetObjectReceivesTheEvent) {
  auto& target = scene.CreateObject("Target");
  target.AddComponent<Recorder>(log, "a");
  auto& b = target.AddComponent<Recorder>(log, "b");
  b.throwOnDown = true;  // a failing handler is logged and does not stop the others
  target.AddComponent<Recorder>(log, "c");
  target.AddComponent<Recorder>(log, "off").SetEnabled(false);
  scene.CreateObject("Caster").AddComponent<RegionCaster>().target = &target;

  // Created before the frame so that the exception logged during it is captured.
  LogCapture capture;
  Frame({Down(0, 5, 5)});
  EXPECT_EQ(Names("down"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(capture.CountContaining(LogLevel::Exception, "handler failed on purpose"), 1);
  Frame({Up(0, 5, 5)});
  // Having thrown on down does not cost b its up.
  EXPECT_EQ(Names("up"), (std::vector<std::string>{"a", "b", "c"}));
}

struct ScreenCase {
  float x, y;
  bool traced;
};

TEST_F(EventSystemTest, OnlyOnScreenPositionsAreTraced) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The bounds include 0 and exclude the full width and height, so 539.5 is traced and 540 is not.
  // A NaN coordinate must count as off screen as well.
  const ScreenCase cases[] = {
      {0, 0, true},         {539.5f, 959.5f, true}, {540, 0, false},  {0, 960, false},
      {-0.001f, 10, false}, {10, -1, false},        {nan, 10, false}, {10, nan, false},
  };
  auto& target = scene.CreateObject("Target");
  target.AddComponent<Recorder>(log, "t");
  auto& caster = scene.CreateObject("Caster").AddComponent<RegionCaster>();
  caster.target = &target;
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "at (" << c.x << ", " << c.y << ")");
    caster.traced.clear();
    log.clear();
    Frame({Down(0, c.x, c.y)});
    Frame({Up(0, c.x, c.y)});
    // One trace for the frame with the down and one for the frame with the up.
    EXPECT_EQ(caster.traced.size(), c.traced ? 2u : 0u);
    EXPECT_EQ(log.size(), c.traced ? 3u : 0u);  // down, up, click, or nothing at all
    // An empty frame drops the pointer, so the next row starts afresh with the same id.
    Frame({});
  }
}

TEST_F(EventSystemTest, RayCastersAreAskedOnlyWhileActiveAndEnabled) {
  auto& target = scene.CreateObject("Target");
  target.AddComponent<Recorder>(log, "t");
  auto& holder = scene.CreateObject("Caster");
  auto& caster = holder.AddComponent<RegionCaster>();
  caster.target = &target;
  EXPECT_EQ(system().RayCasterCount(), 1);

  caster.SetEnabled(false);
  EXPECT_EQ(system().RayCasterCount(), 0);
  // A sample with neither flag set is still traced when a caster is available, which makes it a
  // way to probe without pressing anything.
  Frame({Hold(-1, 10, 10)});
  EXPECT_TRUE(caster.traced.empty());

  caster.SetEnabled(true);
  Frame({Hold(-1, 10, 10)});
  EXPECT_EQ(caster.traced.size(), 1u);

  holder.SetActive(false);
  Frame({Hold(-1, 10, 10)});
  // Still 1 from the frame before: deactivating the object silences its caster although the
  // component itself stays enabled.
  EXPECT_EQ(caster.traced.size(), 1u);
  holder.SetActive(true);

  scene.Destroy(holder);
  // The frame is ended before the count is read, so the destroyed caster must be gone by then.
  scene.EndOfFrame();
  EXPECT_EQ(system().RayCasterCount(), 0);
  Frame({Down(-1, 10, 10)});
  EXPECT_TRUE(log.empty());
}

TEST_F(EventSystemTest, BestHitWinsByPriorityThenDistance) {
  auto& near = scene.CreateObject("Near");
  near.AddComponent<Recorder>(log, "near");
  auto& far = scene.CreateObject("Far");
  far.AddComponent<Recorder>(log, "far");
  auto& overlay = scene.CreateObject("Overlay");
  overlay.AddComponent<Recorder>(log, "overlay");
  auto& casters = scene.CreateObject("Casters");
  // The far caster is added first, so picking the first hit instead of the nearest would give the
  // wrong answer.
  auto& farCaster = casters.AddComponent<RegionCaster>();
  farCaster.target = &far;
  farCaster.distance = 5;
  auto& nearCaster = casters.AddComponent<RegionCaster>();
  nearCaster.target = &near;
  nearCaster.distance = 2;

  Frame({Down(0, 1, 1)});
  EXPECT_EQ(Names("down"), std::vector<std::string>{"near"});

  auto& overlayCaster = casters.AddComponent<RegionCaster>();
  overlayCaster.target = &overlay;
  // Farther than both others, so it can win by priority alone.
  overlayCaster.distance = 100;
  overlayCaster.priority = 0;  // a screen overlay ranks before every caster at the lowest priority
  // A different id makes this a fresh press. The log is not cleared, so the earlier "near" stays
  // in front of "overlay".
  Frame({Down(1, 1, 1)});
  EXPECT_EQ(Names("down"), (std::vector<std::string>{"near", "overlay"}));
}

TEST_F(EventSystemTest, AHeldPointerThatDisappearsIsReleased) {
  auto& target = scene.CreateObject("Target");
  target.AddComponent<Recorder>(log, "t");
  scene.CreateObject("Caster").AddComponent<RegionCaster>().target = &target;
  Frame({Down(7, 10, 10)});
  Frame({Hold(7, 20, 20)});
  // The move from (10, 10) to (20, 20).
  EXPECT_EQ(system().Pointer(7)->delta, Vector2(10, 10));
  // Without this release the target would be left waiting for an up that no later sample brings.
  Frame({});
  EXPECT_EQ(Names("up"), std::vector<std::string>{"t"});
  EXPECT_TRUE(Names("click").empty());  // not over anything at the release
  // Once released this way the pointer is forgotten, not kept in an unpressed state.
  EXPECT_EQ(system().Pointer(7), nullptr);
}

TEST_F(EventSystemTest, TapWithinOneFrameSendsDownThenUp) {
  auto& target = scene.CreateObject("Target");
  target.AddComponent<Recorder>(log, "t");
  scene.CreateObject("Caster").AddComponent<RegionCaster>().target = &target;
  // Both flags in one sample: a tap shorter than a frame must still give the full sequence, with
  // down ahead of up.
  Frame({PointerSample{0, {10, 10}, true, true}});
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].what, "down");
  EXPECT_EQ(log[1].what, "up");
  EXPECT_EQ(log[2].what, "click");
}

}  // namespace
