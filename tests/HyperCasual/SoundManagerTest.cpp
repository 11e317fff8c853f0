// The sound manager's effect side: channel choice, louder-only play, stops, levels and the master fade.
#include "platform/core/Log.h"
#include "SoundTestWorld.h"

namespace soundtest {
namespace {

using platform::LogCapture;
using platform::LogLevel;

// The manager is not started in the constructor, because some tests check the state before a start
// or configure the manager themselves. SetUpManager also waits for its clips, so that later
// requests can play at once instead of waiting for a load.
struct ManagerTest : SoundTestWorld {
  void SetUpManager(int channels = 4) {
    Start(channels);
    Loaded({"Tone05", "Tone1", "Tone2", "Tone3", "Long", "A", "B", "C", "D"});
  }
  // Puts a sound straight on one effect channel.
  void Put(int index, const std::string& clip, bool loop = false, float base = 0) {
    // This goes around the channel choice of PlaySe but adds the same group levels as modifier, so
    // that the channel's total is comparable with what PlaySeIfLouder computes.
    Se(index).RequestPlay(ClipOf(clip), base, manager->seVolume + manager->masterVolume, loop, 1, 0, 0, false,
                          manager->silenceDb, false);
  }
};

TEST_F(ManagerTest, StartCreatesNamedChildChannelsAndPublishesTheInstance) {
  EXPECT_EQ(SoundManager::Instance(), nullptr);
  SoundManager& m = Start(3);
  EXPECT_EQ(SoundManager::Instance(), &m);
  ASSERT_EQ(m.SeChannels().size(), 3u);
  ASSERT_EQ(m.BgmChannels().size(), 2u);
  platform::SceneObject& root = m.object();
  // Music channels are created before effect channels, and the child order follows from that.
  const char* names[] = {"BgmChannel0", "BgmChannel1", "SeChannel0", "SeChannel1", "SeChannel2"};
  ASSERT_EQ(root.ChildCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(root.Child(i).Name(), names[i]);
    EXPECT_NE(root.Child(i).GetComponent<platform::AudioSource>(), nullptr);
  }
  EXPECT_EQ(m.Clips()->Count(), 0);
}

TEST_F(ManagerTest, ChannelObjectsSitAtTheManagersPlace) {
  platform::SceneObject& root = scene.CreateObject("Sound");
  // The position is set before ManualStart, so channels created at the world origin would show up
  // as a mismatch.
  root.transform().SetPosition({3, -2, 7});
  auto& m = root.AddComponent<SoundManager>();
  m.seChannelCount = 1;
  m.ManualStart();
  manager = &m;
  for (int i = 0; i < root.ChildCount(); ++i) {
    const platform::Vector3 p = root.Child(i).transform().Position();
    EXPECT_FLOAT_EQ(p.x, 3) << root.Child(i).Name();
    EXPECT_FLOAT_EQ(p.y, -2) << root.Child(i).Name();
    EXPECT_FLOAT_EQ(p.z, 7) << root.Child(i).Name();
  }
}

// Which channel PlaySe("X") takes, from what each of four channels holds.
TEST_F(ManagerTest, PlaySeChoosesTheChannel) {
  SetUpManager();
  struct Slot {
    const char* clip;  // nullptr: free
    bool loop;
  };
  // The rules apply in this order: a channel already holding the clip if stopSame is set, then the
  // first free one, then the one with the soonest estimated end. With clips of 3, 2, 0.5 and 1 s
  // the third channel is taken, index 2. Looping sounds have no end and are passed over, except
  // when they hold the same clip.
  struct Case {
    const char* what;
    Slot slots[4];
    const char* name;
    bool stopSame;
    int expected;
  } cases[] = {
      {"same clip with stopSame beats a free channel", {{nullptr, false}, {"A", false}, {"Tone1", false}, {nullptr, false}}, "Tone1", true, 2},
      {"without stopSame the first free channel", {{"Tone1", false}, {"A", false}, {nullptr, false}, {nullptr, false}}, "Tone1", false, 2},
      {"first free channel", {{"A", false}, {nullptr, false}, {"B", false}, {nullptr, false}}, "Long", true, 1},
      {"soonest estimated end", {{"Tone3", false}, {"Tone2", false}, {"Tone05", false}, {"Tone1", false}}, "Long", true, 2},
      {"a tie goes to the lower index", {{"Tone3", false}, {"A", false}, {"Tone2", false}, {"B", false}}, "Long", true, 1},
      {"looping sounds never end", {{"A", true}, {"Tone3", false}, {"B", true}, {"C", true}}, "Long", true, 1},
      {"all looping: no channel", {{"A", true}, {"B", true}, {"C", true}, {"D", true}}, "Long", true, SoundManager::NoChannel},
      {"all looping but one holds the clip", {{"A", true}, {"Tone1", true}, {"C", true}, {"D", true}}, "Tone1", true, 1},
  };
  for (const Case& c : cases) {
    // Stops at once, so the sounds of the previous case cannot affect the choice in this one.
    manager->StopAllSe();
    for (int i = 0; i < 4; ++i)
      if (c.slots[i].clip) Put(i, c.slots[i].clip, c.slots[i].loop);
    const int32_t result = manager->PlaySe(c.name, 0, false, c.stopSame);
    EXPECT_EQ(result, c.expected) << c.what;
    // NoChannel is negative and must not be used as an index.
    if (result >= 0) {
      EXPECT_EQ(Se(result).ClipName(), c.name) << c.what;
      EXPECT_TRUE(Se(result).Playing()) << c.what;
      EXPECT_FALSE(Se(result).Looping()) << c.what;
    }
  }
}

TEST_F(ManagerTest, PlaySeOnZeroChannelsFindsNone) {
  SetUpManager(0);
  EXPECT_EQ(manager->PlaySe("A"), SoundManager::NoChannel);
  EXPECT_EQ(manager->PlaySeIfLouder("A"), SoundManager::NoChannel);
}

TEST_F(ManagerTest, PlaySePassesLevelPitchDelayAndLoop) {
  SetUpManager();
  manager->seVolume = -3;
  manager->masterVolume = -2;
  const int32_t i = manager->PlaySe("Long", -5, true, true, 1.5f, 0.1f);
  ASSERT_EQ(i, 0);
  EXPECT_FALSE(Se(0).Playing());
  EXPECT_TRUE(Se(0).Looping());
  EXPECT_FLOAT_EQ(Src(Se(0)).Pitch(), 1.5f);
  // −5 for the sound, −3 for the effects and −2 for the master make −10 dB, written to the source
  // even while the delay is still running.
  EXPECT_NEAR(GainDb(Se(0)), -10, 1e-4);
  Frame(0.05f);
  Frame(0.05f);
  EXPECT_FALSE(Se(0).Playing());
  Frame(0.05f);
  EXPECT_TRUE(Se(0).Playing());
}

TEST_F(ManagerTest, AFailedClipKeepsTheEarliestEndingSoundButReturnsItsIndex) {
  SetUpManager();
  manager->Preload("Missing", false);
  Frame(0.01f);
  // With every channel busy, the 0.5 s clip on channel 2 ends before the 3 s ones and is the one
  // chosen. The channel then refuses the failed clip, so the returned index tells which channel
  // was picked and not that the sound plays.
  for (int i = 0; i < 4; ++i) Put(i, i == 2 ? "Tone05" : "Tone3");
  EXPECT_EQ(manager->PlaySe("Missing"), 2);
  EXPECT_EQ(Se(2).ClipName(), "Tone05");
  EXPECT_TRUE(Se(2).Playing());
}

TEST_F(ManagerTest, PlaySeIfLouderReplacesOnlyAQuieterInstance) {
  SetUpManager();
  struct Case {
    float volume;  // the new sound's total: masterVolume + seVolume + volume
    // The comparison is with the quietest instance of the clip, channel 3 at −20 dB. −15 is louder
    // and replaces it, −20 is equal and does not, and −5 would beat channel 1 as well but still
    // replaces just the quietest.
    int expected;
  } cases[] = {{-15, 3}, {-25, SoundManager::NoChannel}, {-20, SoundManager::NoChannel}, {-5, 3}};
  for (const Case& c : cases) {
    manager->StopAllSe();
    // The other clips keep all four channels busy; a free one would be taken without comparing
    // levels.
    Put(0, "B");
    Put(1, "A", false, -10);
    Put(2, "C");
    Put(3, "A", false, -20);
    EXPECT_FLOAT_EQ(Se(3).Volume(), -20);
    const int32_t result = manager->PlaySeIfLouder("A", c.volume);
    EXPECT_EQ(result, c.expected) << c.volume;
    EXPECT_EQ(Se(1).ClipName(), "A");
    EXPECT_FLOAT_EQ(Se(1).Volume(), -10);
    if (result == 3) {
      EXPECT_FLOAT_EQ(Se(3).Volume(), c.volume);
    } else {
      EXPECT_FLOAT_EQ(Se(3).Volume(), -20) << "nothing is stopped";
    }
  }
}

TEST_F(ManagerTest, PlaySeIfLouderTakesAFreeChannelAndCountsTheGroupLevels) {
  SetUpManager();
  Put(0, "A", false, -1);
  EXPECT_EQ(manager->PlaySeIfLouder("A", -30), 1);  // a free channel beats any level
  manager->StopAllSe();
  // Four equal levels, so that the lowest index is the expected one once the new sound is louder.
  for (int i = 0; i < 4; ++i) Put(i, "A", false, -10);
  manager->masterVolume = -3;  // the channels keep their applied −10 dB totals
  manager->seVolume = -3;
  EXPECT_EQ(manager->PlaySeIfLouder("A", -4), SoundManager::NoChannel);  // −10: not louder
  EXPECT_EQ(manager->PlaySeIfLouder("A", -3), 0);                        // −9
}

TEST_F(ManagerTest, PlaySeIfLouderLogsWhenTheFreeChannelStillHeldAnotherClip) {
  SetUpManager();
  // A load that fails while the channel waits leaves the clip's name on it although the channel is
  // free again. That is the state the log line reports. The first frame completes the load as
  // failed, and the second passes this on to the channel.
  manager->PlaySe("Broken");  // waits on channel 0 for a load that fails
  Frame(0.02f);
  Frame(0.02f);
  ASSERT_FALSE(Se(0).Busy());
  ASSERT_EQ(Se(0).ClipName(), "Broken");
  LogCapture log;
  EXPECT_EQ(manager->PlaySeIfLouder("A", -2.5f), 0);
  EXPECT_EQ(log.Count(LogLevel::Info, " Play Overrite A 0 -> 0 -2.5 stopped=Broken"), 1);
  // Channel 0 is busy with A by now, so B goes to the next free channel.
  EXPECT_EQ(manager->PlaySeIfLouder("B"), 1);  // channel 1 held nothing: no line
  EXPECT_EQ(log.CountContaining(LogLevel::Info, "Play Overrite"), 1);
}

TEST_F(ManagerTest, StopSeFadesOneChannelOrEveryChannelOfAName) {
  SetUpManager();
  Put(0, "Long");
  Put(1, "B");
  Put(2, "Long");
  manager->StopSe(1);
  EXPECT_TRUE(Se(1).Busy());  // the default fade of 0 ends it at the next frame tick
  Frame(0.02f);
  EXPECT_FALSE(Se(1).Busy());
  manager->StopSe("Long", 1.0f);  // −80 dB/s from 0 dB
  // Seven ticks bring both sounds to −70 dB, still above the threshold; the eighth reaches −80 dB
  // and frees them.
  for (int i = 0; i < 7; ++i) Frame(0.125f);
  EXPECT_TRUE(Se(0).Busy() && Se(2).Busy());
  Frame(0.125f);
  EXPECT_FALSE(Se(0).Busy() || Se(2).Busy());
  Put(3, "C");
  // Valid indices are 0 to 3 here. Calls outside that range are ignored on either side, and the
  // sound on channel 3 goes on.
  manager->StopSe(-1);
  manager->StopSe(4);
  manager->SetSePitch(7, 2);
  manager->SetSeVolume(-2, -40);
  Frame(0.02f);
  EXPECT_TRUE(Se(3).Busy());
}

TEST_F(ManagerTest, StopAllLoopSeAndStopAllSeStopAtOnce) {
  SetUpManager();
  Put(0, "A", true);
  Put(1, "B", false);
  Put(2, "C", true);
  // No frame passes between the stop and the checks: these stops free the channels inside the
  // call, whereas StopSe leaves it to the next tick.
  manager->StopAllLoopSe();
  EXPECT_FALSE(Se(0).Busy());
  EXPECT_TRUE(Se(1).Busy());
  EXPECT_FALSE(Se(2).Busy());
  manager->StopAllSe();
  EXPECT_FALSE(Se(1).Busy());
}

TEST_F(ManagerTest, StopAllImmediatelyFreesEffectsNowAndMusicAtTheNextTick) {
  SetUpManager();
  manager->PlayBgm("Long");
  Put(0, "A", true);
  Put(1, "B");
  ASSERT_TRUE(manager->BgmPlaying());
  // The effects are cut inside the call, but the music goes through a fade of no length, which
  // needs an update to end.
  manager->StopAll(true);
  EXPECT_FALSE(Se(0).Busy() || Se(1).Busy());
  EXPECT_TRUE(manager->BgmPlaying());
  Frame(0.02f);
  EXPECT_FALSE(manager->BgmPlaying());
  EXPECT_FALSE(Bgm(0).Busy() || Bgm(1).Busy());
}

TEST_F(ManagerTest, StopAllFadesTheMusicOverHalfASecond) {
  SetUpManager();
  manager->PlayBgm("Long");
  manager->StopAll();
  // Three ticks are 0.375 s of the half second; the fourth completes it.
  for (int i = 0; i < 3; ++i) Frame(0.125f);
  EXPECT_TRUE(manager->BgmPlaying());
  Frame(0.125f);
  EXPECT_FALSE(manager->BgmPlaying());
}

TEST_F(ManagerTest, PitchAndOwnLevelPerChannel) {
  SetUpManager();
  Put(2, "Long");
  // Pitch reaches the source inside the call, while the channel's own level waits for the next
  // update.
  manager->SetSePitch(2, 0.5f);
  EXPECT_FLOAT_EQ(Src(Se(2)).Pitch(), 0.5f);
  manager->SetSeVolume(2, -12);
  Frame(0.02f);
  EXPECT_NEAR(GainDb(Se(2)), -12, 1e-4);
}

TEST_F(ManagerTest, GroupLevelsAddUpInTheChannelGain) {
  SetUpManager();
  Put(0, "Long", false, -4);
  manager->PlayBgm("Long", -2);
  manager->SetMasterVolume(-6);
  manager->SetSeVolume(-10);
  manager->SetBgmVolume(-1);
  EXPECT_NEAR(GainDb(Se(0)), -4, 1e-4);  // properties reach the sources at the next tick
  // The effect gets −4 − 6 − 10 = −20 dB and the music −2 − 6 − 1 = −9 dB. The master level counts
  // in both, the group levels only in their own.
  Frame(0.02f);
  EXPECT_NEAR(GainDb(Se(0)), -20, 1e-4);
  EXPECT_NEAR(GainDb(Bgm(0)), -9, 1e-4);
}

TEST_F(ManagerTest, MasterFadeIsLinearInDecibels) {
  SetUpManager();
  manager->FadeMasterVolume(-80, 2);
  struct Row {
    int ticks;  // of 0.25 s
    // −80 dB over 2 s is −10 dB per tick. The last row, a second past the end, checks that the
    // level holds at the target.
    float db;
  } rows[] = {{0, 0}, {2, -20}, {4, -40}, {6, -60}, {8, -80}, {12, -80}};
  int done = 0;
  for (const Row& r : rows) {
    for (; done < r.ticks; ++done) Frame(0.25f);
    EXPECT_FLOAT_EQ(manager->MasterVolume(), r.db) << r.ticks;
  }
}

TEST_F(ManagerTest, WritingMasterVolumeOrAZeroFadeEndsTheFade) {
  SetUpManager();
  manager->FadeMasterVolume(-80, 2);
  Frame(0.5f);
  // A direct write drops the running fade; otherwise the next frame would move the level away from
  // −7.
  manager->SetMasterVolume(-7);
  Frame(0.5f);
  EXPECT_FLOAT_EQ(manager->MasterVolume(), -7);
  manager->FadeMasterVolume(-40, 1);
  Frame(0.5f);
  // The new fade starts from the current level: from −7 to −40 in 1 s is −33 dB/s, so half a
  // second gives −7 − 16.5 = −23.5.
  EXPECT_FLOAT_EQ(manager->MasterVolume(), -23.5f);
  // With a duration of zero the target is ignored, so this does not jump to 0 dB.
  manager->FadeMasterVolume(0, 0);  // cancels: the level stays
  Frame(0.5f);
  EXPECT_FLOAT_EQ(manager->MasterVolume(), -23.5f);
}

TEST_F(ManagerTest, ClipQueriesAndPreload) {
  SetUpManager();
  manager->Preload(std::vector<std::string>{"Tone1", "Fresh", "Tone2"}, false);
  // Fresh has no file, but the failure is not known until the frames below have run, so it counts
  // as loading for now.
  EXPECT_TRUE(manager->IsClipLoading("Fresh"));
  EXPECT_FALSE(manager->IsClipLoading("Tone1"));
  EXPECT_FALSE(manager->IsClipLoading("NotCached"));
  EXPECT_TRUE(manager->IsAnyClipLoading({"NotCached", "Tone1", "Fresh"}));
  EXPECT_FALSE(manager->IsAnyClipLoading({"NotCached", "Tone1"}));
  EXPECT_FALSE(manager->Clips()->Find("Fresh")->Referenced());  // preloading takes no reference
  Frame(0.01f);
  Frame(0.01f);
  EXPECT_FALSE(manager->IsAnyClipLoading({"Fresh"}));  // failed (no such file): no longer loading
  const int before = manager->Clips()->Count();
  // Playing takes a reference on Tone3, which is what carries it through UnloadUnused. The other
  // clips, including the failed one, are dropped.
  Put(0, "Tone3");
  manager->UnloadUnused();
  EXPECT_EQ(manager->Clips()->Count(), 1);  // only the referenced one stays
  EXPECT_GT(before, 1);
  EXPECT_NE(manager->Clips()->Find("Tone3"), nullptr);
}

TEST_F(ManagerTest, DisposeReleasesChannelsAndClipsOnceAndDestroyClearsTheInstance) {
  SetUpManager();
  Put(0, "A");
  manager->Dispose();
  EXPECT_TRUE(manager->SeChannels().empty());
  EXPECT_TRUE(manager->BgmChannels().empty());
  EXPECT_EQ(manager->Clips(), nullptr);
  // The channel objects are only marked here; they leave the scene at the end of a frame, and the
  // manager's own object stays.
  for (int i = 0; i < manager->object().ChildCount(); ++i) EXPECT_TRUE(manager->object().Child(i).IsDestroyPending());
  manager->Dispose();
  // Dispose does not withdraw the published instance. That happens when the component itself is
  // destroyed.
  EXPECT_EQ(SoundManager::Instance(), manager);
  scene.Destroy(manager->object());
  scene.EndOfFrame();
  // The object is gone after EndOfFrame, so the fixture must not keep a pointer to it.
  manager = nullptr;
  EXPECT_EQ(SoundManager::Instance(), nullptr);
}

// Main ticks the manager every frame, also once it has been disposed; nothing may crash then.
TEST_F(ManagerTest, AfterDisposeAndBeforeStartEveryOperationDoesNothing) {
  // This manager is never started, so it has no channels and no clip cache, which is the same
  // state Dispose leaves behind in the other one.
  auto& idle = scene.CreateObject("Idle").AddComponent<SoundManager>();
  idle.ManualUpdate(0.02f);
  EXPECT_EQ(idle.PlaySe("A"), SoundManager::NoChannel);
  SetUpManager();
  manager->PlayBgm("Long");
  Put(0, "A");
  manager->Dispose();
  for (SoundManager* m : {manager, &idle}) {
    m->ManualUpdate(0.02f);
    EXPECT_EQ(m->PlaySe("A"), SoundManager::NoChannel);
    EXPECT_EQ(m->PlaySeIfLouder("A"), SoundManager::NoChannel);
    m->PlayBgm("B");
    m->ReserveBgm("C");
    m->StopBgm();
    m->StopAll(true);
    m->StopSe(0);
    m->StopSe("A");
    m->SetSePitch(0, 2);
    m->SetSeVolume(0, -6);
    m->Preload("D", false);
    m->Preload(std::vector<std::string>{"D"}, false);
    m->UnloadUnused();
    m->ResetAudioDevice();
    EXPECT_FALSE(m->IsClipLoading("D"));
    EXPECT_FALSE(m->IsAnyClipLoading({"D"}));
    EXPECT_FALSE(m->BgmPlaying());
    EXPECT_FALSE(m->BgmLooping());
    EXPECT_EQ(m->BgmName(), "");
    // A second update after the calls, so that a request wrongly stored by PlayBgm or ReserveBgm
    // would be acted on here.
    m->ManualUpdate(0.02f);
  }
  EXPECT_EQ(manager->Clips(), nullptr);
  EXPECT_EQ(idle.Clips(), nullptr);
}

// Only the manager that is the published one clears Instance when it goes.
TEST_F(ManagerTest, DestroyingAnotherManagerKeepsTheInstance) {
  SetUpManager();
  auto& other = scene.CreateObject("OtherSound").AddComponent<SoundManager>();
  // The other manager was never started and so never published itself.
  scene.Destroy(other.object());
  scene.EndOfFrame();
  EXPECT_EQ(SoundManager::Instance(), manager);
  // The destroyed manager must not take the channels of the published one with it either.
  EXPECT_GE(manager->PlaySe("A"), 0);
}

TEST_F(ManagerTest, DecibelConversions) {
  EXPECT_FLOAT_EQ(SoundManager::ToDecibel(1), 0);
  EXPECT_FLOAT_EQ(SoundManager::ToDecibel(0.1f), -20);
  // Zero and negative amplitudes have no logarithm. They map to the lowest finite float instead of
  // minus infinity or NaN, so sums and comparisons of levels stay defined.
  EXPECT_EQ(SoundManager::ToDecibel(0), std::numeric_limits<float>::lowest());
  EXPECT_EQ(SoundManager::ToDecibel(-1), std::numeric_limits<float>::lowest());
  EXPECT_FLOAT_EQ(SoundManager::FromDecibel(-20), 0.1f);
  // 10 to the power of −6/20 is about 0.501, so 6 dB less is close to half the amplitude.
  EXPECT_NEAR(SoundManager::FromDecibel(-6), 0.501187f, 1e-6);
  EXPECT_FLOAT_EQ(SoundManager::FromDecibel(-80), 1e-4f);
}

}  // namespace
}  // namespace soundtest
