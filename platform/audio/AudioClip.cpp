/*
 * Holds decoded samples until Buffer hands them to OpenAL, while length, format and a table of
 * peaks stay behind to answer queries afterwards.
 */
#include "platform/audio/AudioClip.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"

namespace platform {

AudioClip::AudioClip(PcmData pcm)
    : pcm_(std::move(pcm)),
      length_(pcm_.Length()),
      sampleRate_(pcm_.sampleRate),
      channels_(pcm_.channels),
      frames_(pcm_.Frames()) {
  // Rounds up so that a partial last block gets its own entry.
  const int64_t blocks = (frames_ + kPeakBlockFrames - 1) / kPeakBlockFrames;
  tailPeaks_.assign(static_cast<size_t>(blocks), 0.0f);
  const auto perBlock = static_cast<size_t>(kPeakBlockFrames) * static_cast<size_t>(std::max(channels_, 1));
  for (size_t i = 0; i < pcm_.samples.size(); ++i) {
    float& peak = tailPeaks_[i / perBlock];
    peak = std::max(peak, std::abs(static_cast<float>(pcm_.samples[i])) / 32768.0f);
  }
  // Running maximum from the end: block peaks 0.2, 0.9, 0.1 become 0.9, 0.9, 0.1, so one lookup
  // gives the loudest sample from a block onwards.
  for (size_t b = tailPeaks_.size(); b-- > 1;) tailPeaks_[b - 1] = std::max(tailPeaks_[b - 1], tailPeaks_[b]);
}

// Negative times count as 0, and times past the last block give 0.
float AudioClip::PeakFrom(double seconds) const {
  if (tailPeaks_.empty() || sampleRate_ <= 0) return 0;
  const double frame = std::max(seconds, 0.0) * sampleRate_;
  const auto block = static_cast<size_t>(frame / kPeakBlockFrames);
  return block < tailPeaks_.size() ? tailPeaks_[block] : 0.0f;
}

AudioClip::~AudioClip() {
  if (!buffer_) return;
  AudioDevice* device = AudioDevice::Current();
  if (!device) return;  // the device went first and took its buffers with it
  // OpenAL refuses to delete a buffer still attached to a source.
  device->DetachBuffer(buffer_);
  alDeleteBuffers(1, &buffer_);
}

// Created on first use; without a device or after a failed generation it returns 0, and a later
// call tries again.
unsigned AudioClip::Buffer() {
  if (buffer_ || !AudioDevice::Current()) return buffer_;
  alGenBuffers(1, &buffer_);
  if (alGetError() != AL_NO_ERROR) return buffer_ = 0;
  const ALenum format = channels_ == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  alBufferData(buffer_, format, pcm_.samples.data(), static_cast<ALsizei>(pcm_.samples.size() * sizeof(int16_t)),
               sampleRate_);
  pcm_ = PcmData{};  // the samples live in OpenAL now
  return buffer_;
}

}  // namespace platform
