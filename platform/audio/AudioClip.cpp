#include "platform/audio/AudioClip.h"

#include <AL/al.h>

#include "platform/audio/AudioDevice.h"

namespace platform {

AudioClip::AudioClip(PcmData pcm)
    : pcm_(std::move(pcm)),
      length_(pcm_.Length()),
      sampleRate_(pcm_.sampleRate),
      channels_(pcm_.channels),
      frames_(pcm_.Frames()) {}

AudioClip::~AudioClip() {
  if (!buffer_) return;
  AudioDevice* device = AudioDevice::Current();
  if (!device) return;  // the device went first and took its buffers with it
  device->DetachBuffer(buffer_);
  alDeleteBuffers(1, &buffer_);
}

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
