// AudioClip as an asset: asynchronous loads through the database, and unloading frees OpenAL memory.
#include <AL/al.h>
#include <gtest/gtest.h>

#include "AudioTestFiles.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

using namespace platform;

namespace {

// Setup is in the constructor, whose body runs after dir and device are initialised, so the device
// is open before the audio loader is registered.
struct AudioAssetsTest : ::testing::Test {
  std::filesystem::path dir = audiotest::FreshDir("audio-assets");
  std::unique_ptr<AudioDevice> device = AudioDevice::OpenLoopback();
  AudioAssetsTest() {
    AssetDatabase::SetRoot(dir);
    RegisterAudioAssets();
  }
  ~AudioAssetsTest() override {
    // Members are destroyed after this body, so cached clips are dropped while the device is still
    // open.
    AssetDatabase::Clear();
    std::filesystem::remove_all(dir);
  }
};

TEST_F(AudioAssetsTest, LoadsWavAndOggAsynchronouslyWithABuffer) {
  ASSERT_TRUE(audiotest::WriteTone(dir / "Sounds/Beep.wav", 0.25));
  ASSERT_TRUE(audiotest::WriteTone(dir / "Sounds/Bed.ogg", 0.5, 44100, 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS));
  auto wav = AssetDatabase::LoadAsync<AudioClip>("Sounds/Beep");
  // Asked for as the base type Asset; the cast below shows that the .ogg file still became an
  // AudioClip.
  auto ogg = AssetDatabase::LoadAsync<Asset>("Sounds/Bed");
  // Even with the file present, the load stays pending until Update; a single call then completes
  // both.
  EXPECT_FALSE(wav->IsDone());
  AssetDatabase::Update();
  ASSERT_TRUE(wav->IsDone() && ogg->IsDone());
  auto beep = wav->Result();
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->TypeName(), "AudioClip");
  EXPECT_EQ(beep->Path(), "Sounds/Beep");
  EXPECT_FLOAT_EQ(beep->Length(), 0.25f);
  EXPECT_TRUE(beep->HasBuffer());
  // Asks OpenAL itself, so a stale id kept by the clip would not pass.
  EXPECT_TRUE(alIsBuffer(beep->Buffer()));
  auto bed = std::dynamic_pointer_cast<AudioClip>(ogg->Result());
  ASSERT_NE(bed, nullptr);
  EXPECT_EQ(bed->Channels(), 2);
  EXPECT_NEAR(bed->Length(), 0.5f, 0.01f);
}

TEST_F(AudioAssetsTest, UnloadingOneClipFreesItsBuffer) {
  ASSERT_TRUE(audiotest::WriteTone(dir / "Sounds/A.wav", 0.1));
  ASSERT_TRUE(audiotest::WriteTone(dir / "Sounds/B.wav", 0.1));
  auto a = AssetDatabase::LoadAsync<AudioClip>("Sounds/A");
  auto b = AssetDatabase::LoadAsync<AudioClip>("Sounds/B");
  AssetDatabase::Update();
  // The ids are copied now, because the clip cannot be asked once it is gone. The shared_ptr from
  // Result() ends with the statement and does not keep the clip alive.
  const ALuint bufferA = a->Result()->Buffer();
  const ALuint bufferB = b->Result()->Buffer();
  a.reset();  // the load handle held the asset too
  AssetDatabase::Unload("Sounds/A");
  EXPECT_FALSE(alIsBuffer(bufferA));
  // The other clip is the control: unloading one path must leave its neighbour's buffer alone.
  EXPECT_TRUE(alIsBuffer(bufferB));
}

TEST_F(AudioAssetsTest, AFileThatIsNotAudioFailsNamingTheFile) {
  // The extension is that of a sound file and the content is not, so the failure comes from
  // decoding, not from a missing file.
  audiotest::WriteText(dir / "Sounds/Noise.wav", "definitely not RIFF");
  LogCapture log;
  auto load = AssetDatabase::LoadAsync<AudioClip>("Sounds/Noise");
  AssetDatabase::Update();
  ASSERT_TRUE(load->IsDone());
  EXPECT_EQ(load->Result(), nullptr);
  // Exactly one error, naming the file with its extension although the load was asked for without
  // it.
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "Sounds/Noise.wav: not a decodable WAV or OGG file"), 1);
}

}  // namespace
