// The game's music, level-clear cue and mute, on the real scene with a real loopback device.
#include <gtest/gtest.h>

#include <algorithm>

#include "Assets/Scripts/GameAudio.h"
#include "FlowWorld.h"
#include "HyperCasual/Scripts/SoundChannel.h"
#include "platform/audio/AudioDevice.h"

namespace {

struct GameAudioTest : ::testing::Test {
  std::unique_ptr<platform::AudioDevice> device = platform::AudioDevice::OpenLoopback();

  // Frames of the world, each with its audio rendered; the loudest sample heard.
  float Play(FlowWorld& w, int frames) {
    float peak = 0;
    for (int i = 0; i < frames; ++i) {
      w.Frame();
      device->Rebalance(FlowWorld::kFrame);
      device->Render(FlowWorld::kFrame);
      peak = std::max(peak, device->LastPeak());
    }
    return peak;
  }
  static Morup::SoundManager& Sound(FlowWorld& w) { return Must(w.M().soundManager.Get()); }
  static bool EffectSounding(FlowWorld& w, const std::string& name) {
    for (const auto& c : Sound(w).SeChannels())
      if (c->Busy() && c->ClipName() == name) return true;
    return false;
  }
};

TEST_F(GameAudioTest, TheMusicBedLoopsFromStartUpAndAClearPlaysItsCue) {
  ASSERT_NE(device, nullptr);
  FlowWorld w;
  const float heard = Play(w, 100);  // 2 s: the bed has loaded and faded in
  EXPECT_EQ(Sound(w).BgmName(), "MusicBed");
  EXPECT_TRUE(Sound(w).BgmPlaying());
  EXPECT_TRUE(Sound(w).BgmLooping());
  EXPECT_GT(heard, 0.02f);
  EXPECT_FALSE(EffectSounding(w, "LevelClear"));

  FlowWorld::KillHead(w.EnemyBody());
  ASSERT_TRUE(w.RunUntil([&] { return w.M().ClearPending(); }, 10));
  Play(w, 2);
  EXPECT_TRUE(EffectSounding(w, "LevelClear"));
  EXPECT_EQ(Sound(w).BgmName(), "MusicBed");  // the music goes on under it
}

TEST_F(GameAudioTest, MuteSilencesEverythingAndIsKeptForTheNextLaunch) {
  ASSERT_NE(device, nullptr);
  {
    FlowWorld w;
    EXPECT_GT(Play(w, 100), 0.02f);
    GameAudio& audio = Must(w.M().gameAudio.Get());
    audio.ToggleMute();
    EXPECT_TRUE(device->Muted());
    EXPECT_EQ(platform::Preferences::GetInt(GameAudio::MutedKey), 1);
    Play(w, 2);  // the fall to silence
    EXPECT_EQ(Play(w, 25), 0.0f);
    EXPECT_TRUE(Sound(w).BgmPlaying());  // muted, not stopped
  }
  device->SetMuted(false);  // a new process starts unmuted; the stored switch decides
  FlowWorld again;
  platform::Preferences::SetInt(GameAudio::MutedKey, 1);  // what the last launch stored
  Play(again, 1);
  EXPECT_TRUE(device->Muted());
  Must(again.M().gameAudio.Get()).ToggleMute();
  EXPECT_FALSE(device->Muted());
  EXPECT_EQ(platform::Preferences::GetInt(GameAudio::MutedKey), 0);
}

}  // namespace
