#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "HyperCasual/CpiTest/Scripts/FullScreenInputHandler.h"
#include "platform/core/Clock.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/PointerEventSystem.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

using Morup::FullScreenInputHandler;
using platform::PointerSample;
using platform::Vector2;
using platform::Vector3;

namespace {

PointerSample Down(int id, float x, float y) { return {id, {x, y}, true, false}; }
PointerSample Hold(int id, float x, float y) { return {id, {x, y}, false, false}; }
PointerSample Up(int id, float x, float y) { return {id, {x, y}, false, true}; }

// A handler on its own object in front of a camera, fed through the real event system.
class InputHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TimeControl::Reset();
    platform::Screen::SetSize(540, 960);
    platform::Clock::UseSimulated(1704067200);
    camera.transform().SetPosition({1, 2, 3});
    camera.transform().SetRotation(platform::Quaternion::Euler(0, 90, 0));  // looks along +x
    cam = &camera.AddComponent<platform::Camera>();
    handler.attachedCamera = cam;
    handler.distanceFromCamera = 5;
  }
  void TearDown() override {
    platform::Screen::Reset();
    platform::Clock::UseReal();
  }
  // One frame: frame count + 1, then the event system's pass over the samples.
  void Frame(std::vector<PointerSample> samples) {
    platform::TimeControl::BeginFrame(1.0 / 60);
    platform::Clock::Advance(1.0 / 60);
    scene.Extension<platform::PointerEventSystem>().Process(samples);
  }
  std::vector<platform::RayCastHit> Cast(Vector2 p, int id = 0) {
    platform::PointerEventData data;
    data.pointerId = id;
    data.position = p;
    std::vector<platform::RayCastHit> hits;
    handler.Raycast(data, hits);
    return hits;
  }

  platform::Scene scene;
  platform::SceneObject& camera = scene.CreateObject("Camera");
  platform::Camera* cam = nullptr;
  platform::SceneObject& object = scene.CreateObject("Input");
  FullScreenInputHandler& handler = object.AddComponent<FullScreenInputHandler>();
};

TEST_F(InputHandlerTest, ScreenBoundsDecideHitAndRecord) {
  struct Case {
    Vector2 p;
    bool on;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{{0, 0}, true},       {{539.5f, 959.5f}, true}, {{540, 10}, false}, {{10, 960}, false},
                        {{-0.01f, 5}, false}, {{5, -0.01f}, false},     {{nan, 5}, false},  {{5, nan}, false}};
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.p.x << ", " << c.p.y << ")");
    const auto hits = Cast(c.p, id);
    EXPECT_EQ(hits.size(), c.on ? 1u : 0u);
    EXPECT_EQ(handler.GetPointer(id) != nullptr, c.on);
    ++id;
  }
}

TEST_F(InputHandlerTest, HitLiesInFrontOfTheCameraAndCountsEarlierHits) {
  platform::PointerEventData data;
  data.pointerId = 3;
  data.position = {100, 200};
  std::vector<platform::RayCastHit> hits(2);  // two hits of other casters already there
  handler.Raycast(data, hits);
  ASSERT_EQ(hits.size(), 3u);
  const platform::RayCastHit& h = hits[2];
  EXPECT_EQ(h.object.Get(), &object);
  EXPECT_EQ(h.rayCaster, &handler);
  EXPECT_FLOAT_EQ(h.distance, 5);
  EXPECT_FLOAT_EQ(h.index, 2);
  EXPECT_NEAR(h.worldPosition.x, 6, 1e-5f);
  EXPECT_NEAR(h.worldPosition.y, 2, 1e-5f);
  EXPECT_NEAR(h.worldPosition.z, 3, 1e-5f);
  EXPECT_NEAR(h.worldNormal.x, -1, 1e-5f);
  EXPECT_EQ(h.screenPosition, (Vector2{100, 200}));
  EXPECT_EQ(h.depth, 0);
  EXPECT_EQ(h.sortingOrder, 0);
  EXPECT_EQ(handler.EventCamera(), cam);
}

TEST_F(InputHandlerTest, DownAndUpThroughTheEventSystemDriveTheMainPointer) {
  Frame({Down(7, 100, 300)});
  const auto& main = handler.MainPointer();
  EXPECT_TRUE(main.Down());
  EXPECT_EQ(main.Id(), INT32_MIN);
  EXPECT_EQ(main.ScreenPosition(), (Vector2{100, 300}));
  EXPECT_EQ(main.DownScreenPositionDelta(), Vector2::Zero());
  EXPECT_EQ(main.DownNormalizedScreenPositionDelta(), Vector2::Zero());
  ASSERT_NE(handler.GetPointer(7), nullptr);
  EXPECT_TRUE(handler.GetPointer(7)->Down());

  Frame({Hold(7, 160, 340)});
  EXPECT_EQ(main.DownScreenPositionDelta(), (Vector2{60, 40}));
  EXPECT_FLOAT_EQ(main.DownNormalizedScreenPositionDelta().x, 60.0f / 540);
  EXPECT_TRUE(main.Down());

  Frame({Up(7, 160, 340)});
  EXPECT_FALSE(main.Down());
  EXPECT_FALSE(handler.GetPointer(7)->Down());
}

TEST_F(InputHandlerTest, LiftingOneOfTwoFingersReleasesTheMainPointer) {
  Frame({Down(0, 100, 100), Down(1, 400, 800)});
  Frame({Hold(0, 110, 100), Hold(1, 410, 800)});
  // Both traced: the main pointer is where the one traced last is.
  EXPECT_EQ(handler.MainPointer().ScreenPosition(), (Vector2{410, 800}));
  Frame({Hold(1, 420, 800), Hold(0, 120, 100)});
  EXPECT_EQ(handler.MainPointer().ScreenPosition(), (Vector2{120, 100}));

  Frame({Up(0, 120, 100), Hold(1, 430, 800)});
  EXPECT_FALSE(handler.MainPointer().Down());
  EXPECT_TRUE(handler.GetPointer(1)->Down());  // the other finger is still down
  Frame({Hold(1, 440, 800)});
  EXPECT_FALSE(handler.MainPointer().Down());  // and stays released until the next down
  Frame({Down(2, 50, 50), Hold(1, 450, 800)});
  EXPECT_TRUE(handler.MainPointer().Down());
  EXPECT_EQ(handler.MainPointer().DownScreenPosition(), (Vector2{50, 50}));
}

TEST_F(InputHandlerTest, ResetDownPointerKeepsDownAndTime) {
  Frame({Down(0, 100, 100)});
  const platform::DateTime when = handler.MainPointer().DownTime();
  EXPECT_EQ(when.year, 2024);
  Frame({Hold(0, 200, 150)});
  handler.MainPointer().ResetDownPointer();
  EXPECT_EQ(handler.MainPointer().DownScreenPositionDelta(), Vector2::Zero());
  EXPECT_EQ(handler.MainPointer().DownNormalizedScreenPositionDelta(), Vector2::Zero());
  EXPECT_EQ(handler.MainPointer().DownScreenPosition(), (Vector2{200, 150}));
  EXPECT_TRUE(handler.MainPointer().Down());
  EXPECT_EQ(handler.MainPointer().DownTime().unixSeconds, when.unixSeconds);
  EXPECT_EQ(handler.MainPointer().DownTime().millisecond, when.millisecond);
}

TEST_F(InputHandlerTest, UnknownIdsOnUpAndLookUp) {
  EXPECT_EQ(handler.GetPointer(42), nullptr);
  EXPECT_EQ(handler.GetPointer(42), nullptr);  // a look-up adds nothing
  int n = 0;
  for (auto& p : handler.GetPointers()) (void)p, ++n;
  EXPECT_EQ(n, 0);

  platform::PointerEventData up;
  up.pointerId = 42;
  up.position = {300, 300};
  handler.OnPointerUp(up);
  auto* record = handler.GetPointer(42);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->Down());
  EXPECT_EQ(record->ScreenPosition(), Vector2::Zero());
  EXPECT_EQ(record->DownTime().year, 0);  // never down: no time
}

TEST_F(InputHandlerTest, GetPointersIsLazyAndNeverYieldsTheMainPointer) {
  auto sequence = handler.GetPointers();  // made before any record exists
  Frame({Hold(5, 10, 10), Hold(-1, 20, 20)});
  std::vector<int32_t> ids;
  for (auto& p : sequence) ids.push_back(p.Id());
  EXPECT_EQ(ids, (std::vector<int32_t>{-1, 5}));
  Frame({Hold(9, 10, 10)});
  ids.clear();
  for (auto& p : sequence) ids.push_back(p.Id());  // walked afresh
  EXPECT_EQ(ids, (std::vector<int32_t>{-1, 5, 9}));
}

TEST_F(InputHandlerTest, LateUpdateDropsRecordsNotTracedThisFrame) {
  Frame({Down(0, 10, 10), Down(1, 20, 20)});
  Frame({Hold(1, 25, 20)});  // finger 0 missing: the event system releases it
  handler.ManualLateUpdate();
  EXPECT_EQ(handler.GetPointer(0), nullptr);
  ASSERT_NE(handler.GetPointer(1), nullptr);  // traced this frame: survives
  EXPECT_FALSE(handler.MainPointer().Down());

  platform::TimeControl::BeginFrame(1.0 / 60);  // a frame with no pointer at all
  handler.ManualLateUpdate();
  EXPECT_EQ(handler.GetPointer(1), nullptr);
  EXPECT_FALSE(handler.MainPointer().Down());
}

TEST_F(InputHandlerTest, NormalisationUsesTheShorterSideOfTheCurrentScreen) {
  struct Case {
    int w, h;
    Vector2 p, expected;
  };
  const Case cases[] = {
      {1080, 1920, {540, 960}, {0.5f, 8.0f / 9.0f}},  // portrait
      {1920, 1080, {1920, 1080}, {16.0f / 9.0f, 1}},  // landscape: x spans 0..16/9
      {800, 800, {800, 400}, {1, 0.5f}},              // square: both 0..1
  };
  for (const Case& c : cases) {
    platform::Screen::SetSize(c.w, c.h);
    const Vector2 n = FullScreenInputHandler::NormalizePointer(c.p);
    EXPECT_FLOAT_EQ(n.x, c.expected.x) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(n.y, c.expected.y) << c.w << "x" << c.h;
  }
  // Read at the time of reading: a rotation changes the value of the same record.
  platform::Screen::SetSize(1080, 1920);
  Frame({Down(0, 540, 540)});
  EXPECT_FLOAT_EQ(handler.MainPointer().NormalizedScreenPosition().y, 0.5f);
  platform::Screen::SetSize(1920, 1080);
  EXPECT_FLOAT_EQ(handler.MainPointer().NormalizedScreenPosition().y, 0.5f);
  platform::Screen::SetSize(540, 2160);
  EXPECT_FLOAT_EQ(handler.MainPointer().NormalizedScreenPosition().y, 1.0f);
}

}  // namespace
