#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Decoded audio, interleaved signed 16-bit samples.
struct PcmData {
  std::vector<int16_t> samples;  // frames × channels, interleaved
  int channels = 0;              // 1 (mono) or 2 (stereo)
  int sampleRate = 0;            // frames per second, usually 44100 or 48000
  int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
  // Length in seconds: frames / sample rate.
  double Length() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

struct DecodeResult {
  bool ok = false;
  PcmData pcm;
  std::string error;  // why decoding failed, naming the file
};

// Decodes a whole WAV or OGG (Vorbis) file with libsndfile (the browser build: WAV only, with
// WavReader.h, to the same samples). Pure and thread-safe: the asset layer calls it on its worker
// thread. A file not taken for audio, or one with more than two channels, fails with a reason.
DecodeResult DecodeAudioFile(const std::string& path);
// The same from the file's bytes in memory; `name` names the file in the error.
DecodeResult DecodeAudioMemory(const std::string& bytes, const std::string& name);

}  // namespace platform
