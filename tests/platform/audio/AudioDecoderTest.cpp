// Decoding WAV and OGG with libsndfile, and the reasons a file is refused.
#include <gtest/gtest.h>

#include "AudioTestFiles.h"
#include "platform/audio/AudioDecoder.h"

using namespace platform;

namespace {

// Writes small sounds of known rate, channels and length, decodes them by path or from memory, and
// checks either the PCM or the error text. The fixture makes an empty temporary folder for each of
// its tests and removes it afterwards, so no test sees another's files. The last test uses no
// folder: it decodes the sounds under BAMBOO_ASSET_ROOT.
struct DecoderTest : ::testing::Test {
  std::filesystem::path dir = audiotest::FreshDir("decoder");
  ~DecoderTest() override { std::filesystem::remove_all(dir); }
};

TEST_F(DecoderTest, WavKeepsRateChannelsAndLength) {
  ASSERT_TRUE(audiotest::WriteTone(dir / "a.wav", 0.5, 22050, 2));
  DecodeResult r = DecodeAudioFile((dir / "a.wav").string());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.pcm.sampleRate, 22050);
  EXPECT_EQ(r.pcm.channels, 2);
  // Frames counts one per channel pair: 0.5 s at 22050 Hz is 11025, although the stereo file holds
  // 22050 single samples.
  EXPECT_EQ(r.pcm.Frames(), 11025);
  EXPECT_DOUBLE_EQ(r.pcm.Length(), 0.5);
}

TEST_F(DecoderTest, OggVorbisDecodesToFullScaleSamples) {
  ASSERT_TRUE(audiotest::WriteTone(dir / "a.ogg", 1.0, 48000, 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS));
  DecodeResult r = DecodeAudioFile((dir / "a.ogg").string());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.pcm.channels, 1);
  EXPECT_NEAR(r.pcm.Length(), 1.0, 0.01);
  int peak = 0;
  for (int16_t s : r.pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // Half of 32768 is 16384; the margin is there because Vorbis is lossy and does not return the
  // exact peak.
  EXPECT_NEAR(peak, 16384, 1200);  // the tone's 0.5 amplitude, not floats truncated to 0
}

TEST_F(DecoderTest, MemoryAndFileGiveTheSameSamples) {
  ASSERT_TRUE(audiotest::WriteTone(dir / "a.wav", 0.1));
  std::string bytes(static_cast<size_t>(std::filesystem::file_size(dir / "a.wav")), '\0');
  std::ifstream(dir / "a.wav", std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  DecodeResult a = DecodeAudioFile((dir / "a.wav").string());
  DecodeResult b = DecodeAudioMemory(bytes, "a.wav");
  ASSERT_TRUE(a.ok && b.ok);
  EXPECT_EQ(a.pcm.samples, b.pcm.samples);
}

TEST_F(DecoderTest, RefusedFilesNameTheFileAndTheReason) {
  audiotest::WriteText(dir / "text.wav", "this is not audio at all");
  ASSERT_TRUE(audiotest::WriteTone(dir / "quad.wav", 0.1, 48000, 4));
  struct Case {
    std::string file, reason;
  } cases[] = {
      {"text.wav", "not a readable audio file"},
      {"missing.wav", "not a readable audio file"},
      {"quad.wav", "4 channels; only mono and stereo are supported"},
  };
  for (const Case& c : cases) {
    const std::string path = (dir / c.file).string();
    DecodeResult r = DecodeAudioFile(path);
    EXPECT_FALSE(r.ok) << c.file;
    // Searching from position 0 can only match a prefix, so the message may go on with further
    // detail after the reason.
    EXPECT_EQ(r.error.rfind(path + ": " + c.reason, 0), 0u) << r.error;
  }
  DecodeResult m = DecodeAudioMemory("garbage", "Sounds/Bad.wav");
  EXPECT_FALSE(m.ok);
  EXPECT_EQ(m.error.rfind("Sounds/Bad.wav: not a readable audio file", 0), 0u) << m.error;
}

TEST(CommittedSounds, AllDecode) {
  const char* names[] = {"KatanaHit0", "KatanaHit1", "KatanaHit2", "BladeClash0", "BladeClash1", "LevelClear", "MusicBed"};
  for (const char* name : names) {
    DecodeResult r = DecodeAudioFile(std::string(BAMBOO_ASSET_ROOT) + "/Sounds/" + name + ".wav");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_GT(r.pcm.Length(), 0.2) << name;
  }
  // The music bed loops in whole bars: two bars at 120 beats per minute.
  DecodeResult bed = DecodeAudioFile(std::string(BAMBOO_ASSET_ROOT) + "/Sounds/MusicBed.wav");
  // Eight beats of 0.5 s make 4.0 s. The result needs no ok check of its own, since a MusicBed
  // that failed to decode would have ended the test in the loop.
  EXPECT_DOUBLE_EQ(bed.pcm.Length(), 4.0);
}

}  // namespace
