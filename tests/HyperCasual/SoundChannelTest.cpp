// One sound channel on a real OpenAL source: delays, holds, fades in dB, end detection, resumption.
#include "SoundTestWorld.h"

namespace soundtest {
namespace {

constexpr float kSilence = -80;

struct ChannelTest : SoundTestWorld {
  ChannelTest() {
    Start(1);
    Loaded({"Tone05", "Tone1", "Long", "Short"});
  }
  Channel& ch() { return Se(0); }
  // Plays `clip` on the channel with the manager's defaults and the given extras.
  void Request(const std::string& clip, float base = 0, float delay = 0, float fade = 0, bool paused = false,
               bool loop = false, float modifier = 0) {
    ch().RequestPlay(ClipOf(clip), base, modifier, loop, 1, delay, fade, paused, kSilence, false);
  }
  // A channel update and the audio output, as one frame does it (the modifier is 0).
  void Tick(float dt) {
    ch().ManualUpdate(dt, 0, kSilence);
    device->Render(static_cast<double>(dt));
  }
};

TEST_F(ChannelTest, ALoadedClipWithoutDelayPlaysBeforeRequestPlayReturns) {
  Request("Tone1");
  EXPECT_TRUE(ch().Playing());
  EXPECT_TRUE(ch().Busy());
  EXPECT_TRUE(SourcePlaying(ch()));
  EXPECT_EQ(ch().ClipName(), "Tone1");
  EXPECT_EQ(ch().Clip()->ReferenceCount(), 1);
}

// Ticks of 0.05 s: on which tick the source starts for a delay.
TEST_F(ChannelTest, DelayCountsDownAcrossTicks) {
  struct Case {
    float delay;
    int startTick;  // 0: inside RequestPlay
  } cases[] = {{0, 0}, {0.05f, 2}, {0.1f, 3}, {0.12f, 4}, {-1, 0}};
  for (const Case& c : cases) {
    Request("Long", 0, c.delay);
    int started = ch().Playing() ? 0 : -1;
    for (int tick = 1; started < 0 && tick <= 10; ++tick) {
      Tick(0.05f);
      if (ch().Playing()) started = tick;
    }
    EXPECT_EQ(started, c.startTick) << "delay " << c.delay;
    EXPECT_TRUE(SourcePlaying(ch()));
  }
}

TEST_F(ChannelTest, AHeldRequestKeepsItsWholeDelayUntilReleased) {
  Request("Long", 0, 0.1f, 0, /*paused=*/true);
  for (int i = 0; i < 10; ++i) Tick(0.05f);
  EXPECT_TRUE(ch().Busy());
  EXPECT_FALSE(ch().Playing());
  ch().EndPause();
  Tick(0.05f);
  Tick(0.05f);
  EXPECT_FALSE(ch().Playing());  // 0.1 s still lay ahead at the release
  Tick(0.05f);
  EXPECT_TRUE(ch().Playing());
}

TEST_F(ChannelTest, FadeInClimbsLinearlyInDecibelsAndHoldsAtTheBaseLevel) {
  Request("Long", -10, 0, 2.0f);  // 35 dB/s from −80 dB
  struct Row {
    int ticks;  // of 0.125 s, counted from the request
    float db;
  } rows[] = {{0, -80}, {4, -62.5f}, {8, -45}, {12, -27.5f}, {16, -10}, {24, -10}};
  int done = 0;
  for (const Row& r : rows) {
    while (done < r.ticks) {
      Tick(0.125f);
      ++done;
    }
    EXPECT_NEAR(GainDb(ch()), r.db, 1e-3) << "after " << r.ticks << " ticks";
    EXPECT_NEAR(Gain(ch()), std::pow(10.0f, r.db / 20), 1e-6);
  }
  EXPECT_FLOAT_EQ(ch().Volume(), -10);
}

TEST_F(ChannelTest, StopFadesOutFromTheBaseLevelAndFreesAtTheThreshold) {
  struct Case {
    float fade;
    int freeAfterTicks;  // of 0.125 s
  } cases[] = {{1.0f, 8}, {0.5f, 4}, {0.0f, 1}};
  for (const Case& c : cases) {
    Request("Long", -20);
    Tick(0.125f);
    ch().Stop(c.fade, kSilence);  // −60 dB/s for 1 s
    int ticks = 0;
    while (ch().Busy() && ticks < 20) {
      Tick(0.125f);
      ++ticks;
    }
    EXPECT_EQ(ticks, c.freeAfterTicks) << "fade " << c.fade;
    EXPECT_FALSE(SourcePlaying(ch()));
    EXPECT_EQ(ch().Clip(), nullptr);
  }
}

TEST_F(ChannelTest, StopOnAWaitingChannelTakesEffectOnceItPlays) {
  Request("Long", 0, 0.25f);
  ch().Stop(0, kSilence);
  Tick(0.125f);
  Tick(0.125f);
  EXPECT_TRUE(ch().Busy());
  Tick(0.125f);  // starts here, and the infinitely fast fade ends it in the same update
  EXPECT_FALSE(ch().Busy());
}

TEST_F(ChannelTest, AZeroTimeStepDoesNotEndAnInstantFade) {
  Request("Long", -20);
  ch().Stop(0, kSilence);
  ch().ManualUpdate(0, 0, kSilence);  // e.g. a paused game: no undefined 0 × ∞ level
  EXPECT_TRUE(ch().Playing());
  EXPECT_NEAR(GainDb(ch()), -20, 1e-4);
  Tick(0.02f);
  EXPECT_FALSE(ch().Busy());
}

// Fades that would never reach the threshold: a fade-in towards a level at or below it plays at
// that level, and Stop from such a level (or with a negative duration) ends at the next update.
TEST_F(ChannelTest, FadesThatCouldNeverEndAreSettledAtOnce) {
  struct Case {
    float base, fadeIn, stopFade;
  } cases[] = {{-80, 1, 1}, {-90, 1, 1}, {-90, 0, 0}, {-20, 0, -1}, {-80, 0, 0}};
  for (const Case& c : cases) {
    Request("Long", c.base, 0, c.fadeIn);
    for (int i = 0; i < 4; ++i) Tick(0.125f);
    EXPECT_TRUE(ch().Playing()) << c.base << " dB, fade-in " << c.fadeIn;
    EXPECT_NEAR(GainDb(ch()), c.base, 1e-3) << c.base << " dB, fade-in " << c.fadeIn;
    ch().Stop(c.stopFade, kSilence);
    Tick(0.125f);
    EXPECT_FALSE(ch().Busy()) << c.base << " dB, stop over " << c.stopFade;
  }
}

// A negative fade-in duration gives a falling speed from the threshold: the request ends inside
// RequestPlay, which must still finish its own work on the clip it was given.
TEST_F(ChannelTest, ANegativeFadeInEndsTheRequestAtOnce) {
  auto clip = ClipOf("Tone05");
  ch().RequestPlay(clip, -10, 0, false, 1, 0, -1.0f, false, kSilence, false);
  EXPECT_FALSE(ch().Busy());
  EXPECT_EQ(clip->ReferenceCount(), 0);
  manager->PlayBgm("Long", 0, true, 0.5f, -2.0f);
  EXPECT_FALSE(manager->BgmPlaying());
}

TEST_F(ChannelTest, GainIsWrittenOnlyWhenTheTotalLevelChanges) {
  Request("Long", -6);
  Tick(0.1f);
  EXPECT_NEAR(Gain(ch()), std::pow(10.0f, -6 / 20.0f), 1e-6);
  PokeGain(ch(), 0.5f);  // behind the channel's back: survives while the level stands still
  Tick(0.1f);
  Tick(0.1f);
  EXPECT_FLOAT_EQ(Gain(ch()), 0.5f);
  ch().SetVolume(-20);  // own level: reaches the source at the next update, in one write
  EXPECT_FLOAT_EQ(Gain(ch()), 0.5f);
  Tick(0.1f);
  EXPECT_NEAR(Gain(ch()), 0.1f, 1e-6);
  EXPECT_FLOAT_EQ(ch().Volume(), -20);
  PokeGain(ch(), 0.5f);
  ch().ManualUpdate(0.1f, -3, kSilence);  // a new modifier changes the total
  EXPECT_NEAR(Gain(ch()), std::pow(10.0f, -23 / 20.0f), 1e-6);
  EXPECT_FLOAT_EQ(ch().Volume(), -23);
}

TEST_F(ChannelTest, GainIsTenToTheLevelOverTwenty) {
  struct Case {
    float base, modifier, gain;
  } cases[] = {{0, 0, 1}, {-6, 0, 0.501187f}, {-20, 0, 0.1f}, {-10, -10, 0.1f}, {-80, 0, 1e-4f}, {6, 0, 1.995262f}};
  for (const Case& c : cases) {
    Request("Long", c.base, 0, 0, false, false, c.modifier);
    EXPECT_NEAR(Gain(ch()), c.gain, c.gain * 1e-5f) << c.base << " dB + " << c.modifier << " dB";
    EXPECT_FLOAT_EQ(ch().Volume(), c.base + c.modifier);
  }
}

TEST_F(ChannelTest, ALevelAboveZeroIsPlayedAsAskedButAFadeInStopsAtZero) {
  Request("Long", 6);  // no fade: the level is the requested one
  Tick(0.1f);
  EXPECT_NEAR(GainDb(ch()), 6, 1e-4);
  Request("Long", 6, 0, 1.0f);  // 86 dB/s, capped at the 0 dB base level
  for (int i = 0; i < 20; ++i) Tick(0.1f);
  EXPECT_NEAR(GainDb(ch()), 0, 1e-4);
}

TEST_F(ChannelTest, ANonLoopingClipFreesTheChannelAtItsEnd) {
  Request("Tone05");
  auto clip = ch().Clip();
  int ticks = 0;
  while (ch().Busy() && ticks < 20) {
    Tick(0.1f);
    ++ticks;
  }
  EXPECT_EQ(ticks, 6);  // the source stops during the 5th render; the 6th update sees it
  EXPECT_EQ(clip->ReferenceCount(), 0);
  EXPECT_EQ(ch().ClipName(), "");
}

TEST_F(ChannelTest, ASoundEndedBeforeAnyUpdateSawItRunStaysPlaying) {
  Request("Short");  // 10 ms, ended within the first render
  for (int i = 0; i < 5; ++i) Tick(0.1f);
  EXPECT_TRUE(ch().Playing());
  EXPECT_FALSE(SourcePlaying(ch()));
  ch().StopImmediately();
  EXPECT_FALSE(ch().Busy());
}

TEST_F(ChannelTest, ALoopingSoundResumesWhereItWasAfterAnOutputReset) {
  Request("Tone1", 0, 0, 0, false, /*loop=*/true);
  for (int i = 0; i < 4; ++i) Tick(0.125f);  // the last update saw 0.375 s
  manager->ResetAudioDevice();
  EXPECT_FALSE(SourcePlaying(ch()));
  Tick(0.125f);
  EXPECT_TRUE(SourcePlaying(ch()));
  EXPECT_TRUE(ch().Playing());
  EXPECT_FLOAT_EQ(ch().Time(), 0.375f + 0.125f);
}

TEST_F(ChannelTest, ANonLoopingSoundIsFreedByAnOutputReset) {
  Request("Long");
  Tick(0.125f);
  Tick(0.125f);
  manager->ResetAudioDevice();
  Tick(0.125f);
  EXPECT_FALSE(ch().Busy());
}

TEST_F(ChannelTest, RequestPlayCutsTheOldSoundOffWithoutAFade) {
  Request("Long", 0);
  auto first = ch().Clip();
  Tick(0.1f);
  Request("Tone1", -12);
  EXPECT_EQ(first->ReferenceCount(), 0);
  EXPECT_EQ(ch().ClipName(), "Tone1");
  EXPECT_NEAR(GainDb(ch()), -12, 1e-4);
  EXPECT_FLOAT_EQ(ch().Time(), 0);
}

TEST_F(ChannelTest, AFailedClipIsRefusedAndTheChannelPlaysOn) {
  manager->Preload("Missing", false);
  Frame(0.01f);  // fails in the cache
  auto missing = ClipOf("Missing");
  ASSERT_NE(missing->Exception(), nullptr);
  Request("Long");
  ch().RequestPlay(missing, 0, 0, false, 1, 0, 0, false, kSilence, false);
  EXPECT_EQ(ch().ClipName(), "Long");
  EXPECT_TRUE(ch().Playing());
  EXPECT_EQ(missing->ReferenceCount(), 0);
}

TEST_F(ChannelTest, AClipThatFailsWhileWaitedForFreesTheChannelButKeepsTheReference) {
  auto broken = ClipOf("Broken");  // loading until the cache's next update
  ch().RequestPlay(broken, 0, 0, false, 1, 0, 0, false, kSilence, false);
  EXPECT_TRUE(ch().Busy());
  Frame(0.02f);  // the database finishes (failed) at the end of this frame
  Frame(0.02f);  // the cache records the failure, then the channel gives up
  EXPECT_FALSE(ch().Busy());
  EXPECT_EQ(ch().ClipName(), "Broken");
  EXPECT_EQ(broken->ReferenceCount(), 1);
}

TEST_F(ChannelTest, EstimatedEndIsRequestTimePlusLengthOrNeverWhenLooping) {
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(platform::Clock::Now().unixSeconds) +
                                                         std::chrono::milliseconds(platform::Clock::Now().millisecond));
  Request("Tone05", 0, 0.3f);  // the delay is not counted
  EXPECT_EQ(ch().EstimatedEndTime(), now + std::chrono::milliseconds(500));
  Request("Tone05", 0, 0, 0, false, true);
  EXPECT_EQ(ch().EstimatedEndTime(), Channel::DateTime::max());
}

TEST_F(ChannelTest, DisposeGivesTheReferenceBackAndDestroysTheChannelObject) {
  Request("Long");
  auto clip = ch().Clip();
  platform::SceneObject& object = Src(ch()).object();
  EXPECT_EQ(object.Name(), "SeChannel0");
  ch().Dispose();
  EXPECT_EQ(clip->ReferenceCount(), 0);
  EXPECT_TRUE(object.IsDestroyPending());
  ch().Dispose();  // nothing left to release
  EXPECT_EQ(clip->ReferenceCount(), 0);
}

}  // namespace
}  // namespace soundtest
