#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/app/headless/HeadlessDriver.h"
#include "platform/app/Options.h"
#include "platform/app/PlayerLoop.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/PointerTracker.h"
#include "platform/input/ScriptedPointerSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

// Records what each frame saw; optionally changes the frame rate or quits at a given frame.
class Probe : public Component {
 public:
  std::vector<float> frameTimes;
  std::vector<int64_t> clockMillis;
  int physicsTicks = 0;
  int quitAtFrame = -1;
  int setRateAtFrame = -1, rate = 0;

 protected:
  void OnPhysicsTick() override { ++physicsTicks; }
  void OnFrame() override {
    frameTimes.push_back(Time::unscaledDeltaTime());
    const DateTime now = Clock::Now();
    clockMillis.push_back(now.unixSeconds * 1000 + now.millisecond);
    if (Time::frameCount() == setRateAtFrame) Screen::SetTargetFrameRate(rate);
    if (Time::frameCount() == quitAtFrame) Application::Quit();
  }
};

class HeadlessDriverTest : public ::testing::Test {
 protected:
  HeadlessDriverTest() {
    TimeControl::Reset();
    Screen::Reset();
  }
  ~HeadlessDriverTest() override {
    Clock::UseReal();
    Screen::Reset();
  }
  Scene scene;
  PlayerLoop loop{scene};
  Probe& probe = scene.CreateObject("Probe").AddComponent<Probe>();
};

TEST_F(HeadlessDriverTest, RunsExactlyNFramesOnSimulatedTime) {
  NullRenderBackend backend;
  HeadlessDriver driver(1000);
  driver.Attach(loop, &backend);
  EXPECT_TRUE(Clock::IsSimulated());
  EXPECT_EQ(driver.RunFrames(120), 120);
  EXPECT_EQ(Time::frameCount(), 120);
  EXPECT_EQ(backend.FramesRendered(), 120);
  ASSERT_EQ(probe.frameTimes.size(), 120u);
  for (float dt : probe.frameTimes) EXPECT_EQ(dt, static_cast<float>(1.0 / 60.0));
  EXPECT_EQ(driver.SimulatedSeconds(), 2.0);  // exact, no drift from summing 1/60
  // The clock moves by one frame before each frame: frame k sees start + k/60 s.
  EXPECT_EQ(probe.clockMillis.front(), 1000 * 1000 + 16);
  EXPECT_EQ(Clock::Now().unixSeconds, 1002);
  EXPECT_EQ(Clock::Now().millisecond, 0);
  EXPECT_EQ(probe.physicsTicks, 100);  // 2 s of 0.02 s ticks
  EXPECT_EQ(driver.RunFrames(30), 30);       // a second call goes on from there
  EXPECT_EQ(driver.FramesRun(), 150);
  EXPECT_EQ(driver.SimulatedSeconds(), 2.5);
}

TEST_F(HeadlessDriverTest, FrameTimeFollowsTheTargetFrameRateSetByTheGame) {
  probe.setRateAtFrame = 3;
  probe.rate = 30;
  HeadlessDriver driver;
  driver.Attach(loop);
  driver.RunFrames(6);
  ASSERT_EQ(probe.frameTimes.size(), 6u);
  EXPECT_EQ(probe.frameTimes[2], static_cast<float>(1.0 / 60.0));
  EXPECT_EQ(probe.frameTimes[3], static_cast<float>(1.0 / 30.0));  // from the next frame on
  EXPECT_NEAR(driver.SimulatedSeconds(), 3.0 / 60.0 + 3.0 / 30.0, 1e-12);
}

TEST_F(HeadlessDriverTest, AQuitRequestEndsTheRunAfterThatFrame) {
  probe.quitAtFrame = 5;
  HeadlessDriver driver;
  driver.Attach(loop);
  EXPECT_EQ(driver.RunFrames(0), 5);  // 0: no frame limit
  EXPECT_EQ(Time::frameCount(), 5);
  EXPECT_TRUE(Application::QuitRequested());
  probe.quitAtFrame = -1;
  EXPECT_EQ(driver.RunFrames(2), 2);  // a new run starts without the old request
}

// Nobody hears a headless run: its sounds play on their clocks, unmixed, unless the test listens.
TEST_F(HeadlessDriverTest, PlaysSoundUnheardUnlessATestListens) {
  PcmData pcm;
  pcm.channels = 1;
  pcm.sampleRate = 48000;
  pcm.samples.assign(24000, 8000);  // 0.5 s
  for (const bool listening : {false, true}) {
    SCOPED_TRACE(listening ? "listening" : "nobody listens");
    Options options;
    options.headless = true;
    RunReport report;
    ScriptedPointerSource script;
    Scene own;  // a loop of its own: the driver's output steps hold on to its device
    PlayerLoop ownLoop{own};
    RunContext context{options, own, ownLoop, report, script};
    PointerTracker pointers;
    std::string error;
    float peak = 0;
    {
      HeadlessDriver driver;
      driver.SetAudioHeard(listening);
      ASSERT_TRUE(driver.Open(context, pointers, error)) << error;
      AudioDevice* device = AudioDevice::Current();
      ASSERT_NE(device, nullptr);
      EXPECT_EQ(device->Mixes(), listening);
      auto clip = std::make_shared<AudioClip>(pcm);
      AudioSource& voice = own.CreateObject("Voice").AddComponent<AudioSource>();
      voice.SetClip(clip);
      voice.Play();
      for (int i = 0; i < 15; ++i) {
        driver.RunFrames(1);
        peak = std::max(peak, device->LastPeak());
      }
      EXPECT_TRUE(voice.IsPlaying());
      EXPECT_NEAR(voice.Time(), 0.25f, 1e-4);
      driver.RunFrames(30);  // 0.75 s in all: the clip has ended either way
      EXPECT_FALSE(voice.IsPlaying());
    }
    EXPECT_EQ(AudioDevice::Current(), nullptr);  // the driver closes its device
    if (listening) {
      EXPECT_GT(peak, 0.1f);
    } else {
      EXPECT_EQ(peak, 0.0f);
    }
  }
}

}  // namespace
}  // namespace platform
