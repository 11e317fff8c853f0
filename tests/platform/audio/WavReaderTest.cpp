// The browser build's WAV reader against libsndfile, which the desktop decodes with: the same
// samples for every PCM width, mono and stereo, plain and extensible headers, cut-off files and
// the committed sounds; floats at their level; and the files it refuses, with their reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "AudioTestFiles.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/WavReader.h"

using namespace platform;

namespace {

// Compares DecodeWav with libsndfile on the same bytes. Tones are written to a temporary folder,
// loaded whole by this helper and given to both decoders, whose samples, rate and channels must be
// equal. Float files are the exception: their expected samples are computed here from the raw
// floats. The last test feeds in bytes that must be refused and checks the whole error text.
std::string Bytes(const std::filesystem::path& file) {
  std::string bytes(static_cast<size_t>(std::filesystem::file_size(file)), '\0');
  std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

struct WavReaderTest : ::testing::Test {
  std::filesystem::path dir = audiotest::FreshDir("wav-reader");
  ~WavReaderTest() override { std::filesystem::remove_all(dir); }
};

TEST_F(WavReaderTest, GivesLibsndfilesSamplesForEveryWidthLayoutAndCut) {
  struct Case {
    const char* what;
    int format;
  } cases[] = {
      {"u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
      {"16", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {"24", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
      {"32", SF_FORMAT_WAV | SF_FORMAT_PCM_32},
      {"extensible 16", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16},
  };
  for (const Case& c : cases)
    for (int channels : {1, 2}) {
      const std::string what = std::string(c.what) + ", " + std::to_string(channels) + " channels";
      const auto file = dir / "tone.wav";
      ASSERT_TRUE(audiotest::WriteTone(file, 0.05, 22050, channels, c.format)) << what;
      const std::string bytes = Bytes(file);
      // Whole, and cut in the middle of a frame (a download or a copy that stopped short).
      for (const std::string& input : {bytes, bytes.substr(0, bytes.size() - 3)}) {
        DecodeResult expected = DecodeAudioMemory(input, "tone.wav");
        DecodeResult got = DecodeWav(input, "tone.wav");
        ASSERT_TRUE(expected.ok) << what << ": " << expected.error;
        ASSERT_TRUE(got.ok) << what << ": " << got.error;
        EXPECT_EQ(got.pcm.channels, expected.pcm.channels) << what;
        EXPECT_EQ(got.pcm.sampleRate, expected.pcm.sampleRate) << what;
        EXPECT_EQ(got.pcm.samples, expected.pcm.samples) << what << (input.size() < bytes.size() ? ", cut" : "");
        // Two empty results would also compare equal. The tone has about 1100 frames and the cut
        // costs at most 3 of them (8-bit mono), so 1000 is a floor that shows real sound was read.
        EXPECT_GT(got.pcm.Frames(), 1000) << what;
      }
    }
}

// Float samples at their level, ±1.0 → ±32767 (libsndfile's own sf_readf_short does not scale
// float WAVs: a tone at half level comes out as zeros), against the floats libsndfile reads.
TEST_F(WavReaderTest, FloatSamplesComeAtTheirLevel) {
  for (int format : {SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT})
    for (int channels : {1, 2}) {
      const auto file = dir / "float.wav";
      ASSERT_TRUE(audiotest::WriteTone(file, 0.05, 22050, channels, format));
      // libsndfile wants the format field zeroed before opening a file for reading; sf_open then
      // fills in the frame and channel counts used below.
      SF_INFO info{};
      SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
      ASSERT_NE(f, nullptr);
      std::vector<float> floats(static_cast<size_t>(info.frames * info.channels));
      ASSERT_EQ(sf_readf_float(f, floats.data(), info.frames), info.frames);
      sf_close(f);
      std::vector<int16_t> expected;
      // Scaling by 32767 rather than 32768 keeps +1.0 inside int16_t. lrintf rounds to nearest,
      // with ties to even by default, so 0.5 gives 16383.5 and then 16384. The comparison below is
      // exact, so a reader that truncated instead would fail it.
      for (float x : floats) expected.push_back(static_cast<int16_t>(std::lrintf(x * 32767.0f)));
      DecodeResult got = DecodeWav(Bytes(file), "float.wav");
      ASSERT_TRUE(got.ok) << got.error;
      EXPECT_EQ(got.pcm.channels, channels);
      EXPECT_EQ(got.pcm.samples, expected) << format << ", " << channels << " channels";
      // Checks the level without relying on the conversion above: a tone of amplitude 0.5 must
      // peak near 16384, which all-zero samples would not.
      EXPECT_NEAR(*std::max_element(got.pcm.samples.begin(), got.pcm.samples.end()), 16384, 200);
    }
}

TEST(WavReaderSounds, TheCommittedSoundsReadAsLibsndfileReadsThem) {
  const char* names[] = {"KatanaHit0", "KatanaHit1", "KatanaHit2", "BladeClash0", "BladeClash1", "LevelClear", "MusicBed"};
  for (const char* name : names) {
    const std::string bytes = Bytes(std::string(BAMBOO_ASSET_ROOT) + "/Sounds/" + name + ".wav");
    // The name passed here is only a label for error messages; both decoders work from the same
    // bytes in memory.
    DecodeResult expected = DecodeAudioMemory(bytes, name);
    DecodeResult got = DecodeWav(bytes, name);
    ASSERT_TRUE(expected.ok && got.ok) << name << ": " << got.error;
    EXPECT_EQ(got.pcm.samples, expected.pcm.samples) << name;
    EXPECT_EQ(got.pcm.sampleRate, expected.pcm.sampleRate) << name;
    EXPECT_EQ(got.pcm.channels, expected.pcm.channels) << name;
  }
}

TEST_F(WavReaderTest, RefusesWhatItCannotReadNamingTheFileAndTheReason) {
  ASSERT_TRUE(audiotest::WriteTone(dir / "quad.wav", 0.01, 48000, 4));
  ASSERT_TRUE(audiotest::WriteTone(dir / "a.ogg", 0.1, 48000, 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS));
  // A-law sits in a proper RIFF WAVE container, so it gets past the container check and must be
  // refused for its format tag, 6.
  ASSERT_TRUE(audiotest::WriteTone(dir / "alaw.wav", 0.01, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_ALAW));
  // 12 bytes of RIFF header, 8 of chunk header and 16 of fmt body make 36. The fmt chunk kept here
  // says four channels, yet the expected reason is the absent data chunk, so that fault has to be
  // reported ahead of the channel count.
  const std::string header = Bytes(dir / "quad.wav").substr(0, 36);  // RIFF, WAVE and fmt, no data chunk
  struct Case {
    std::string what, bytes, reason;
  } cases[] = {
      {"text", "this is not audio at all", "not a readable audio file (not a RIFF WAVE file)"},
      {"empty", "", "not a readable audio file (not a RIFF WAVE file)"},
      {"ogg", Bytes(dir / "a.ogg"), "not a readable audio file (not a RIFF WAVE file)"},
      {"no data chunk", header, "not a readable audio file (no format or data chunk)"},
      {"a-law", Bytes(dir / "alaw.wav"), "not a readable audio file (WAV format 6 with 8 bits per sample is not read here)"},
      {"four channels", Bytes(dir / "quad.wav"), "4 channels; only mono and stereo are supported"},
  };
  for (const Case& c : cases) {
    DecodeResult r = DecodeWav(c.bytes, "Sounds/Bad.wav");
    EXPECT_FALSE(r.ok) << c.what;
    // The whole message is compared, not just its start, so any change to the reader's wording has
    // to be made in the table too.
    EXPECT_EQ(r.error, "Sounds/Bad.wav: " + c.reason) << c.what;
    EXPECT_TRUE(r.pcm.samples.empty()) << c.what;
  }
}

}  // namespace
