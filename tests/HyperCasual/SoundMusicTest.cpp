// Music on the two alternating channels: fade-out, overlap, gaps, reservation and stops.
#include "SoundTestWorld.h"

namespace soundtest {
namespace {

struct MusicTest : SoundTestWorld {
  MusicTest() {
    Start();
    Loaded({"Long", "Tone1", "A", "B"});
  }
  // Frames of 0.125 s until `done` holds; the frame it first held (counting from 1), or −1.
  template <class Pred>
  int FramesUntil(Pred done, int limit = 40) {
    for (int i = 1; i <= limit; ++i) {
      Frame(0.125f);
      if (done()) return i;
    }
    return -1;
  }
};

TEST_F(MusicTest, APieceStartsAtOnceWhenNothingPlays) {
  manager->PlayBgm("Long");
  EXPECT_TRUE(Bgm(0).Playing());
  EXPECT_TRUE(manager->BgmPlaying());
  EXPECT_TRUE(manager->BgmLooping());
  EXPECT_EQ(manager->BgmName(), "Long");
  EXPECT_EQ(manager->NextBgmChannelIndex(), 1);
}

// "A" plays on channel 0; PlayBgm("B", fade-out 1 s, overlap) at frame 0, frames of 0.125 s.
// The old piece falls 10 dB per frame and stops at frame 8.
TEST_F(MusicTest, OverlapSetsWhenTheNewPieceStarts) {
  struct Case {
    float overlap;
    int newStarts;  // frame; 0 = inside the call
  } cases[] = {{0, 9}, {0.5f, 5}, {1.0f, 0}, {1.5f, 0}, {-0.5f, 13}};
  for (const Case& c : cases) {
    manager->StopAll(true);
    Frame(0.125f);
    manager->PlayBgm("A", 0, true, 0);
    ASSERT_TRUE(manager->BgmPlaying());
    Channel& old = Bgm(1 - manager->NextBgmChannelIndex());
    manager->PlayBgm("B", 0, true, 1.0f, 0, c.overlap);
    Channel& next = Bgm(1 - manager->NextBgmChannelIndex());
    ASSERT_NE(&old, &next);
    int oldEnds = -1, newStarts = next.Playing() ? 0 : -1;
    for (int i = 1; i <= 20 && (oldEnds < 0 || newStarts < 0); ++i) {
      Frame(0.125f);
      if (oldEnds < 0 && !old.Busy()) oldEnds = i;
      if (newStarts < 0 && next.Playing()) newStarts = i;
    }
    EXPECT_EQ(oldEnds, 8) << "overlap " << c.overlap;
    EXPECT_EQ(newStarts, c.newStarts) << "overlap " << c.overlap;
    EXPECT_EQ(manager->BgmName(), "B");
  }
}

TEST_F(MusicTest, TheOldPieceFadesAtItsSpeedInDecibels) {
  manager->PlayBgm("A", -20, true, 0);
  manager->PlayBgm("B", 0, true, 2.0f);  // (−80 − −20) / 2 = −30 dB/s
  Frame(0.5f);
  EXPECT_NEAR(GainDb(Bgm(0)), -35, 1e-3);
  Frame(0.5f);
  EXPECT_NEAR(GainDb(Bgm(0)), -50, 1e-3);
}

TEST_F(MusicTest, FadeInRisesFromTheThreshold) {
  manager->PlayBgm("A", -10, true, 0, 2.0f);
  EXPECT_NEAR(GainDb(Bgm(0)), -80, 1e-3);
  Frame(1.0f);
  EXPECT_NEAR(GainDb(Bgm(0)), -45, 1e-3);
  Frame(1.0f);
  Frame(1.0f);
  EXPECT_NEAR(GainDb(Bgm(0)), -10, 1e-3);
}

TEST_F(MusicTest, WhenNothingPlaysANegativeOverlapStillWaits) {
  manager->PlayBgm("A", 0, true, 1.0f, 0, -0.25f);  // no fade-out; waits 0.25 s
  EXPECT_EQ(FramesUntil([&] { return Bgm(0).Playing(); }), 3);
}

TEST_F(MusicTest, TheCurrentPieceWithIgnoreSameChangesNothing) {
  manager->PlayBgm("A");
  manager->PlayBgm("A");
  EXPECT_EQ(manager->NextBgmChannelIndex(), 1);
  EXPECT_TRUE(Bgm(0).Playing());
  EXPECT_FALSE(Bgm(1).Busy());
  manager->PlayBgm("A", 0, true, 0.5f, 0, 0, /*ignoreSame=*/false);  // restarts on the other channel
  EXPECT_EQ(manager->NextBgmChannelIndex(), 0);
  EXPECT_EQ(FramesUntil([&] { return !Bgm(0).Busy(); }), 4);
  EXPECT_EQ(Bgm(1).ClipName(), "A");
  EXPECT_FALSE(Bgm(1).Playing());
  Frame(0.125f);  // its 0.5 s wait is over
  EXPECT_TRUE(Bgm(1).Playing());
}

TEST_F(MusicTest, AReservationWhileNothingPlaysStartsAtTheSecondFrameTick) {
  manager->ReserveBgm("A");
  EXPECT_TRUE(manager->BgmReserved());
  EXPECT_TRUE(Bgm(0).Busy());
  EXPECT_EQ(manager->BgmName(), "A");
  EXPECT_FALSE(manager->BgmPlaying());
  Frame(0.02f);  // released here
  EXPECT_FALSE(manager->BgmReserved());
  EXPECT_FALSE(Bgm(0).Playing());
  Frame(0.02f);
  EXPECT_TRUE(Bgm(0).Playing());
}

TEST_F(MusicTest, AReservedPieceFollowsTheEndOfANonLoopingPiece) {
  manager->PlayBgm("Tone1", 0, /*loop=*/false);
  manager->ReserveBgm("B", 0, true, 0);
  // Tone1 (1 s) ends after the 8th render; the 9th tick frees its channel and releases B,
  // which starts at the 10th.
  EXPECT_EQ(FramesUntil([&] { return !Bgm(0).Busy(); }), 9);
  EXPECT_FALSE(Bgm(1).Playing());
  Frame(0.125f);
  EXPECT_TRUE(Bgm(1).Playing());
  EXPECT_EQ(manager->BgmName(), "B");
}

TEST_F(MusicTest, AfterALoopingPieceTheReservationWaitsUntilItIsStopped) {
  manager->PlayBgm("A");  // loops
  manager->ReserveBgm("B");
  EXPECT_EQ(FramesUntil([&] { return Bgm(1).Playing(); }, 24), -1);
  EXPECT_TRUE(Bgm(0).Playing());
  Bgm(0).StopImmediately();
  EXPECT_EQ(FramesUntil([&] { return Bgm(1).Playing(); }), 2);
}

TEST_F(MusicTest, PlayBgmWhileAPieceIsHeldCutsThePlayingPieceAndLeavesTheHeldOneSilent) {
  manager->PlayBgm("A");        // channel 0
  manager->ReserveBgm("B");     // channel 1, held: now the current one
  manager->PlayBgm("Long", 0, true, 0.5f);
  EXPECT_FALSE(manager->BgmReserved());
  EXPECT_EQ(Bgm(0).ClipName(), "Long");  // the playing piece was cut off at once
  EXPECT_FALSE(SourcePlaying(Bgm(0)));
  // The held piece counted as busy, so the new one waits out the 0.5 s fade-out.
  EXPECT_EQ(FramesUntil([&] { return Bgm(0).Playing(); }), 5);
  for (int i = 0; i < 10; ++i) Frame(0.125f);
  EXPECT_TRUE(Bgm(1).Busy());  // held and silent until its channel gets another request
  EXPECT_FALSE(Bgm(1).Playing());
}

TEST_F(MusicTest, StopBgmWhileAPieceIsHeldEndsTheReservation) {
  manager->PlayBgm("A");
  manager->ReserveBgm("B");
  manager->StopBgm();
  EXPECT_FALSE(manager->BgmReserved());
  for (int i = 0; i < 8; ++i) Frame(0.125f);
  EXPECT_TRUE(Bgm(0).Playing());  // the playing piece plays on
  EXPECT_FALSE(Bgm(1).Playing());
  manager->StopBgm();  // a second stop fades the playing piece out
  EXPECT_EQ(FramesUntil([&] { return !Bgm(0).Busy(); }), 4);
  EXPECT_FALSE(manager->BgmPlaying());
}

TEST_F(MusicTest, StopBgmFadesOutAndLoopingFollowsTheCurrentChannel) {
  manager->PlayBgm("Tone1", 0, false);
  EXPECT_FALSE(manager->BgmLooping());
  manager->PlayBgm("Long", 0, true, 0);
  Frame(0.125f);
  EXPECT_TRUE(manager->BgmLooping());
  manager->StopBgm(1.0f);
  EXPECT_EQ(manager->BgmName(), "");
  EXPECT_FALSE(manager->BgmLooping());
  EXPECT_TRUE(manager->BgmPlaying());  // fading out still counts
  EXPECT_EQ(FramesUntil([&] { return !manager->BgmPlaying(); }), 8);
}

TEST_F(MusicTest, MusicLevelsAddTheBgmGroupLevel) {
  manager->SetBgmVolume(-6);
  manager->SetMasterVolume(-4);
  manager->PlayBgm("Long", -5);
  EXPECT_NEAR(GainDb(Bgm(0)), -15, 1e-4);
}

}  // namespace
}  // namespace soundtest
