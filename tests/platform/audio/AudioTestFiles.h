#pragma once
// Writes small audio files for tests with libsndfile: sine tones of an exact length.
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace audiotest {

// A sine tone of `seconds` (rounded to whole frames) at `rate`, in `channels` channels.
// format: SF_FORMAT_WAV | SF_FORMAT_PCM_16, or SF_FORMAT_OGG | SF_FORMAT_VORBIS.
inline bool WriteTone(const std::filesystem::path& file, double seconds, int rate = 48000, int channels = 1,
                      int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
  std::filesystem::create_directories(file.parent_path());
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
  if (!f) return false;
  const auto frames = static_cast<sf_count_t>(std::llround(seconds * rate));
  std::vector<float> samples(static_cast<size_t>(frames * channels));
  for (sf_count_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[static_cast<size_t>(i * channels + c)] =
          0.5f * static_cast<float>(std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / rate));
  const sf_count_t written = sf_writef_float(f, samples.data(), frames);
  sf_close(f);
  return written == frames;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A fresh, empty folder for one test process.
inline std::filesystem::path FreshDir(const std::string& tag) {
  auto dir = std::filesystem::temp_directory_path() / ("bamboo-" + tag + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace audiotest
