#pragma once
#include <string>

#include "platform/audio/AudioDecoder.h"

namespace platform {

// A decoded sound, ready to play on an AudioSource.
//
// Decoding happens on the asset layer's worker thread; the OpenAL buffer is made on the main thread
// the first time a source takes the clip, and the decoded samples are dropped then. Destroying the
// clip (unloading its asset) detaches it from every source and frees its buffer.
class AudioClip {
 public:
  static constexpr const char* kTypeName = "AudioClip";

  AudioClip(std::string path, PcmData pcm);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Path() const { return path_; }
  float Length() const { return static_cast<float>(length_); }  // in seconds
  int Frequency() const { return sampleRate_; }                 // frames per second
  int Channels() const { return channels_; }                    // 1 or 2
  int64_t Samples() const { return frames_; }                   // frames

  // The OpenAL buffer name, made at the first call (main thread). 0 when no device is open.
  unsigned Buffer();
  // True once the buffer exists (tests: alIsBuffer(Buffer()) after an unload is false).
  bool HasBuffer() const { return buffer_ != 0; }

 private:
  std::string path_;
  PcmData pcm_;
  double length_;
  int sampleRate_;
  int channels_;
  int64_t frames_;
  unsigned buffer_ = 0;
};

}  // namespace platform
