// The mixer's headroom rule on the real loopback device, with the game's own hit sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Scene.h"

using namespace platform;

namespace {

std::shared_ptr<AudioClip> Shipped(const std::string& name) {
  DecodeResult r = DecodeAudioFile(std::string(BAMBOO_ASSET_ROOT) + "/Sounds/" + name + ".wav");
  EXPECT_TRUE(r.ok) << r.error;
  return std::make_shared<AudioClip>(std::move(r.pcm));
}

struct MixHeadroomTest : ::testing::Test {
  std::unique_ptr<AudioDevice> device = AudioDevice::OpenLoopback();
  Scene scene;
  std::vector<std::shared_ptr<AudioClip>> hits{Shipped("KatanaHit0"), Shipped("KatanaHit1"), Shipped("KatanaHit2"),
                                               Shipped("BladeClash0"), Shipped("BladeClash1")};
  std::vector<AudioSource*> sources;

  void SetUp() override {
    ASSERT_NE(device, nullptr);
    for (int i = 0; i < 12; ++i) sources.push_back(&scene.CreateObject("Source").AddComponent<AudioSource>());
  }
  // Twelve full-level hits, one every 15 ms, rendered in 5 ms slices; the loudest sample heard.
  float PeakOfAPileUp() {
    float peak = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
      sources[i]->SetClip(hits[i % hits.size()]);
      sources[i]->Play();
      for (int k = 0; k < 3; ++k) {
        device->Rebalance(0.005);
        device->Render(0.005);
        peak = std::max(peak, device->LastPeak());
      }
    }
    for (int k = 0; k < 200; ++k) {
      device->Rebalance(0.005);
      device->Render(0.005);
      peak = std::max(peak, device->LastPeak());
    }
    return peak;
  }
};

TEST_F(MixHeadroomTest, ManyOverlappingHitsStayBelowFullScale) {
  const float peak = PeakOfAPileUp();
  RecordProperty("peak", std::to_string(peak));
  EXPECT_LT(peak, 1.0f);
  EXPECT_LE(peak, device->MixCeiling() * 1.01f);
  EXPECT_GT(peak, 0.3f);  // and they are still heard, not squashed to nothing
}

TEST_F(MixHeadroomTest, WithoutTheRuleTheSamePileUpClips) {
  device->SetMixCeiling(1000.0f);  // the rule never acts
  const float peak = PeakOfAPileUp();
  RecordProperty("peak", std::to_string(peak));
  EXPECT_GT(peak, 1.0f);
}

TEST_F(MixHeadroomTest, ALoneHitPlaysAtItsOwnLevelAndTheBusRecovers) {
  // The loudest shipped hit alone, with and without the rule: the same output.
  auto alone = [&](float ceiling) {
    device->SetMixCeiling(ceiling);
    sources[0]->SetClip(hits[0]);
    sources[0]->SetVolume(0.9f);
    sources[0]->Play();
    float peak = 0;
    for (int k = 0; k < 80; ++k) {
      device->Render(0.005);
      peak = std::max(peak, device->LastPeak());
    }
    return peak;
  };
  const float free = alone(1000.0f);
  const float ruled = alone(AudioDevice::kDefaultMixCeiling);
  RecordProperty("alonePeak", std::to_string(ruled));
  EXPECT_GT(free, 0.3f);
  EXPECT_FLOAT_EQ(ruled, free);
  EXPECT_EQ(device->BusGain(), 1.0f);

  // After a pile-up has rung out, the bus climbs back to 1 within its recovery time.
  PeakOfAPileUp();
  for (int k = 0; k < 200 && device->BusGain() < 1.0f; ++k) {
    device->Rebalance(0.01);
    device->Render(0.01);
  }
  EXPECT_EQ(device->BusGain(), 1.0f);
}

TEST_F(MixHeadroomTest, MutingSilencesTheOutputWithoutStoppingSources) {
  sources[0]->SetClip(hits[3]);
  sources[0]->Play();
  device->SetMuted(true);
  device->Render(0.05);
  EXPECT_EQ(device->LastPeak(), 0.0f);
  EXPECT_TRUE(sources[0]->IsPlaying());
  device->SetMuted(false);
  device->Render(0.05);
  EXPECT_GT(device->LastPeak(), 0.05f);
}

TEST(AudioClipPeaks, TheTailPeakNeverUnderstatesWhatIsLeft) {
  PcmData pcm;
  pcm.channels = 1;
  pcm.sampleRate = 1000;
  pcm.samples.assign(1000, 0);
  pcm.samples[10] = -32768;  // full scale, early
  pcm.samples[600] = 8192;   // a quarter, later
  AudioClip clip(std::move(pcm));
  EXPECT_FLOAT_EQ(clip.Peak(), 1.0f);
  EXPECT_FLOAT_EQ(clip.PeakFrom(0.3), 0.25f);   // past the first block: only the later sample is left
  EXPECT_FLOAT_EQ(clip.PeakFrom(0.6), 0.25f);   // inside the block that holds it
  EXPECT_FLOAT_EQ(clip.PeakFrom(0.8), 0.0f);
  EXPECT_FLOAT_EQ(clip.PeakFrom(5.0), 0.0f);    // past the end
}

}  // namespace
