// The OpenAL loopback device: output mixed exactly as far as the game's clock goes; the unheard
// one moves its sources the same way without mixing.
#include <AL/al.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/app/PlayerLoop.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

using namespace platform;

namespace {

// A mono square tone of `seconds`, built in memory.
std::shared_ptr<AudioClip> Tone(double seconds, int rate = 48000) {
  PcmData pcm;
  pcm.channels = 1;
  pcm.sampleRate = rate;
  pcm.samples.resize(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = static_cast<int16_t>((i % 100) < 50 ? 8000 : -8000);
  return std::make_shared<AudioClip>(std::move(pcm));
}

struct LoopbackTest : ::testing::Test {
  std::unique_ptr<AudioDevice> device = AudioDevice::OpenLoopback();
  Scene scene;
  AudioSource& NewSource() { return scene.CreateObject("Source").AddComponent<AudioSource>(); }
};

// The playback a game sees, on the mixing loopback (true) and on the unheard one (false): the
// unheard device's source clocks must give what the mixer gives.
struct PlaybackTest : ::testing::TestWithParam<bool> {
  std::unique_ptr<AudioDevice> device = GetParam() ? AudioDevice::OpenLoopback() : AudioDevice::OpenUnheard();
  Scene scene;
  AudioSource& NewSource() { return scene.CreateObject("Source").AddComponent<AudioSource>(); }
  bool Heard() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Devices, PlaybackTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Mixed" : "Unheard"; });

TEST_F(LoopbackTest, OpensAsTheOneCurrentDevice) {
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(AudioDevice::Current(), device.get());
  EXPECT_EQ(device->GetKind(), AudioDevice::Kind::Loopback);
  EXPECT_FALSE(device->IsSilentFallback());
  EXPECT_EQ(device->Configuration().sampleRate, 48000);
  EXPECT_EQ(device->Configuration().channels, 2);
  LogCapture log;
  EXPECT_EQ(AudioDevice::OpenLoopback(), nullptr);  // only one at a time
  EXPECT_EQ(log.Count(LogLevel::Error, "audio: a device is already open"), 1);
}

TEST_F(LoopbackTest, RendersTheSumOfFrameTimesToTheSample) {
  for (int i = 0; i < 60; ++i) device->Render(1.0 / 60.0);
  EXPECT_EQ(device->RenderedFrames(), 48000);
  for (int i = 0; i < 7; ++i) device->Render(0.0131);  // 628.8 frames each: fractions carried
  EXPECT_EQ(device->RenderedFrames(), 48000 + std::llround(7 * 0.0131 * 48000));
}

TEST(UnheardDevice, IsALoopbackThatCountsFramesAndMixesNothing) {
  auto device = AudioDevice::OpenUnheard();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(AudioDevice::Current(), device.get());
  EXPECT_EQ(device->GetKind(), AudioDevice::Kind::Loopback);
  EXPECT_FALSE(device->Mixes());
  for (int i = 0; i < 7; ++i) device->Render(0.0131);
  EXPECT_EQ(device->RenderedFrames(), std::llround(7 * 0.0131 * 48000));
  EXPECT_EQ(AudioDevice::OpenUnheard(), nullptr);  // still the one device of the process
}

TEST_P(PlaybackTest, PlaybackPositionFollowsRenderedTime) {
  auto clip = Tone(1.0);
  AudioSource& s = NewSource();
  s.SetClip(clip);
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_FLOAT_EQ(s.Time(), 0.0f);
  for (int i = 0; i < 5; ++i) device->Render(0.05);
  EXPECT_FLOAT_EQ(s.Time(), 0.25f);
  if (Heard()) {
    EXPECT_GT(device->LastPeak(), 0.05f);
  } else {
    EXPECT_EQ(device->LastPeak(), 0.0f);
  }
  for (int i = 0; i < 20; ++i) device->Render(0.05);
  EXPECT_FALSE(s.IsPlaying());  // a finished source stops and rewinds
  EXPECT_FLOAT_EQ(s.Time(), 0.0f);
  device->Render(0.05);
  EXPECT_EQ(device->LastPeak(), 0.0f);
}

TEST_P(PlaybackTest, LoopingWrapsAndPositionWritesApply) {
  auto clip = Tone(0.5);
  AudioSource& s = NewSource();
  s.SetClip(clip);
  s.SetLoop(true);
  s.Play();
  device->Render(0.7);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_NEAR(s.Time(), 0.2f, 1e-4);
  s.Stop();
  s.SetTime(0.3f);  // written while stopped: applies at the next Play
  s.Play();
  EXPECT_NEAR(s.Time(), 0.3f, 1e-4);
}

TEST_F(LoopbackTest, GainPitchAndLoopReadBackFromOpenAL) {
  AudioSource& s = NewSource();
  s.SetVolume(0.25f);
  s.SetPitch(1.5f);
  s.SetLoop(true);
  ALfloat gain = 0, pitch = 0;
  ALint looping = 0;
  alGetSourcef(s.NativeHandle(), AL_GAIN, &gain);
  alGetSourcef(s.NativeHandle(), AL_PITCH, &pitch);
  alGetSourcei(s.NativeHandle(), AL_LOOPING, &looping);
  EXPECT_FLOAT_EQ(gain, 0.25f);
  EXPECT_FLOAT_EQ(pitch, 1.5f);
  EXPECT_EQ(looping, AL_TRUE);
  EXPECT_FLOAT_EQ(s.Volume(), 0.25f);
  s.SetPitch(-1);
  EXPECT_EQ(s.Pitch(), 0.0f);
}

TEST_P(PlaybackTest, PitchChangesHowFastThePositionMoves) {
  auto clip = Tone(2.0);
  AudioSource& s = NewSource();
  s.SetClip(clip);
  s.SetPitch(2.0f);
  s.Play();
  device->Render(0.25);
  EXPECT_NEAR(s.Time(), 0.5f, 1e-3);
}

TEST_P(PlaybackTest, ResetStopsEverySourceAndKeepsTheConfiguration) {
  auto clip = Tone(1.0);
  AudioSource& a = NewSource();
  AudioSource& b = NewSource();
  a.SetClip(clip);
  b.SetClip(clip);
  a.SetLoop(true);
  a.Play();
  b.Play();
  device->Render(0.1);
  const AudioOutputConfig before = device->Configuration();
  ASSERT_TRUE(device->Reset(before));
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_FALSE(b.IsPlaying());
  EXPECT_EQ(device->Configuration().sampleRate, before.sampleRate);
  EXPECT_EQ(device->Configuration().channels, before.channels);
  a.Play();  // the device still plays after the reset
  device->Render(0.1);
  EXPECT_FLOAT_EQ(a.Time(), 0.1f);
}

TEST_P(PlaybackTest, DestroyingAClipFreesItsBufferAndDetachesSources) {
  auto clip = Tone(1.0);
  AudioSource& s = NewSource();
  s.SetClip(clip);
  s.Play();
  const ALuint buffer = clip->Buffer();
  ASSERT_TRUE(alIsBuffer(buffer));
  clip.reset();
  EXPECT_FALSE(alIsBuffer(buffer));
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.Clip(), nullptr);
  s.Play();  // no clip: nothing happens
  EXPECT_FALSE(s.IsPlaying());
}

TEST_P(PlaybackTest, PlayerLoopRendersEachFramesTime) {
  PlayerLoop loop(scene);
  loop.AddOutputStep(device->OutputStep());
  auto clip = Tone(1.0);
  AudioSource& s = NewSource();
  s.SetClip(clip);
  s.Play();
  for (int i = 0; i < 10; ++i) loop.Frame(0.02);
  EXPECT_EQ(device->RenderedFrames(), 9600);
  EXPECT_NEAR(s.Time(), 0.2f, 1e-5);
}

// What the process writes to its standard error while `fn` runs (the sound libraries write there
// directly, past the game's log).
template <class Fn>
std::string StderrOf(Fn fn) {
  std::fflush(stderr);
  FILE* capture = std::tmpfile();
  const int saved = ::dup(2);
  ::dup2(::fileno(capture), 2);
  fn();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::rewind(capture);
  std::string text;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, capture)) > 0;) text.append(buffer, n);
  std::fclose(capture);
  return text;
}

TEST(AudioDevice, OutputFallsBackToASilentLoopbackWithOneWarning) {
  LogCapture log;
  std::unique_ptr<AudioDevice> device;
  // Without a sound card the sound libraries have their own say; none of it reaches the terminal.
  const std::string raw = StderrOf([&] { device = AudioDevice::OpenOutput(); });
  EXPECT_EQ(raw.find("ALSA lib"), std::string::npos) << raw;
  EXPECT_EQ(raw.find("AL lib:"), std::string::npos) << raw;
  ASSERT_NE(device, nullptr);
  const int warnings = log.Count(LogLevel::Warning, "audio: no output device could be opened; the game runs without sound");
  if (device->GetKind() == AudioDevice::Kind::Output) {
    EXPECT_EQ(warnings, 0);
  } else {
    EXPECT_TRUE(device->IsSilentFallback());
    EXPECT_EQ(warnings, 1);
    device->Render(0.5);  // the stand-in still advances with the clock
    EXPECT_EQ(device->RenderedFrames(), 24000);
  }
}

TEST(AudioSourceWithoutDevice, KeepsSettingsAndPlaysNothing) {
  ASSERT_EQ(AudioDevice::Current(), nullptr);
  Scene scene;
  auto& s = scene.CreateObject("Source").AddComponent<AudioSource>();
  s.SetVolume(0.5f);
  s.SetLoop(true);
  s.Play();
  EXPECT_EQ(s.NativeHandle(), 0u);
  EXPECT_FLOAT_EQ(s.Volume(), 0.5f);
  EXPECT_TRUE(s.Loop());
  EXPECT_FALSE(s.IsPlaying());
}

}  // namespace
