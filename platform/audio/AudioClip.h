#pragma once
#include "platform/assets/Asset.h"
#include <vector>

#include "platform/audio/AudioDecoder.h"

namespace platform {

// A decoded sound, ready to play on an AudioSource; an asset of type "AudioClip" (.wav, .ogg).
//
// Decoding happens on the asset layer's worker thread; the OpenAL buffer is made on the main thread
// when the load finishes (or at first use, if no device was open then), and the decoded samples
// are dropped. Destroying the clip (unloading its asset) detaches it from every source and frees
// its buffer.
class AudioClip : public Asset {
 public:
  static constexpr const char* kTypeName = "AudioClip";

  explicit AudioClip(PcmData pcm);
  ~AudioClip() override;
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  float Length() const { return static_cast<float>(length_); }  // in seconds
  int Frequency() const { return sampleRate_; }                 // frames per second
  int Channels() const { return channels_; }                    // 1 or 2
  int64_t Samples() const { return frames_; }                   // frames

  // The loudest absolute sample value (0..1, any channel) from `seconds` into the clip to its end;
  // never smaller than what the rest of the clip holds. 0 past the end. Kept in blocks of
  // kPeakBlockFrames frames, so it is what the mixer's headroom rule reads each frame.
  float PeakFrom(double seconds) const;
  float Peak() const { return PeakFrom(0); }
  static constexpr int kPeakBlockFrames = 256;

  // The OpenAL buffer name, made at the first call (main thread). 0 when no device is open.
  unsigned Buffer();
  // True once the buffer exists (tests: alIsBuffer(Buffer()) after an unload is false).
  bool HasBuffer() const { return buffer_ != 0; }

 private:
  PcmData pcm_;
  std::vector<float> tailPeaks_;  // [b]: peak of blocks b..end
  double length_;
  int sampleRate_;
  int channels_;
  int64_t frames_;
  unsigned buffer_ = 0;
};

}  // namespace platform
