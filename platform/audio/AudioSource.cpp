/*
 * Plays a clip on one OpenAL source, or on a software clock when the device doesn't mix. The
 * constructor settles which; with the clock, Play, Stop, Time and SetTime work on the clock
 * fields, and the device's Render moves them through AdvanceClock. Starting or getting louder
 * first asks the device to rebalance, so the bus gain drops before the level rises. A source_ of 0
 * means there is nothing native to call, and the loop, pitch and volume setters then just store
 * their values.
 */
#include "platform/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

namespace platform {

AudioSource::AudioSource() {
  AudioDevice* device = AudioDevice::Current();
  if (!device) return;
  alGenSources(1, &source_);
  if (alGetError() != AL_NO_ERROR) {
    // Left unregistered, the object behaves like one made with no device open.
    source_ = 0;
    return;
  }
  // 2D sound: positioned on the listener, no distance attenuation.
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source_, AL_POSITION, 0, 0, 0);
  alSourcef(source_, AL_ROLLOFF_FACTOR, 0);
  clocked_ = !device->Mixes();
  device->Register(this);
}

AudioSource::~AudioSource() {
  if (!source_) return;
  if (AudioDevice* device = AudioDevice::Current()) device->Unregister(this);
  alSourceStop(source_);
  alDeleteSources(1, &source_);
}

// Doesn't unregister, because the device is walking its source list while it calls this.
void AudioSource::ReleaseNative() {
  clockPlaying_ = false;
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);
  alDeleteSources(1, &source_);
  source_ = 0;
}

void AudioSource::DropBuffer() {
  StopClock();
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);
  clip_.reset();
}

void AudioSource::SetClip(const std::shared_ptr<AudioClip>& clip) {
  clip_ = clip;
  if (!source_) return;
  StopClock();
  // OpenAL refuses a new buffer on a playing or paused source, so the stop comes first.
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, clip ? static_cast<ALint>(clip->Buffer()) : 0);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (source_) alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::max(pitch, 0.0f);
  if (source_) alSourcef(source_, AL_PITCH, pitch_);
}

float AudioSource::Volume() const {
  if (!source_) return gain_;
  ALfloat gain = 0;
  alGetSourcef(source_, AL_GAIN, &gain);
  return gain;
}

void AudioSource::SetVolume(float gain) {
  const bool louder = gain > gain_;
  gain_ = std::max(gain, 0.0f);
  if (!source_) return;
  // A louder source makes room first, so the mix never runs over its ceiling in between.
  AudioDevice* device = AudioDevice::Current();
  if (louder && device && IsPlaying()) {
    const std::shared_ptr<AudioClip> clip = clip_.lock();
    // A looping source will reach its loudest point again, so the whole clip counts; otherwise
    // just the rest from the current position does.
    if (clip) device->Rebalance(0, this, gain_ * (loop_ ? clip->Peak() : clip->PeakFrom(Time())));
  }
  alSourcef(source_, AL_GAIN, gain_);
}

float AudioSource::RemainingPeak() const {
  if (!source_) return 0;
  const std::shared_ptr<AudioClip> clip = clip_.lock();
  if (!clip || !IsPlaying()) return 0;
  return gain_ * (loop_ ? clip->Peak() : clip->PeakFrom(Time()));
}

float AudioSource::Time() const {
  if (!source_) return 0;
  if (clocked_) return clockPlaying_ ? static_cast<float>(clockTime_) : 0.0f;
  ALfloat seconds = 0;
  alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void AudioSource::SetTime(float seconds) {
  const std::shared_ptr<AudioClip> clip = Clip();
  if (!source_ || clip == nullptr) return;
  if (clocked_) {
    // OpenAL refuses a position past the clip's end and keeps the one it had.
    const double t = std::max(seconds, 0.0f);
    // The length itself is refused too: a 2 s clip accepts 1.99 but not 2.0.
    if (t >= clip->Length()) return;
    (clockPlaying_ ? clockTime_ : clockStart_) = t;
    return;
  }
  alSourcef(source_, AL_SEC_OFFSET, std::max(seconds, 0.0f));
}

bool AudioSource::IsPlaying() const {
  if (!source_) return false;
  if (clocked_) return clockPlaying_;
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

namespace {
int64_t g_playsStarted = 0;
}  // namespace

void AudioSource::Play() {
  if (!source_ || clip_.expired()) return;
  // Room is made before the sound starts (a restart plays from the top: the whole clip's peak).
  if (AudioDevice* device = AudioDevice::Current())
    if (const std::shared_ptr<AudioClip> clip = clip_.lock()) device->Rebalance(0, this, gain_ * clip->Peak());
  ++g_playsStarted;
  if (clocked_) {
    clockPlaying_ = true;
    // The stored start is used up here, so a restart with no new position begins at 0.
    clockTime_ = clockStart_;
    clockStart_ = 0;
    return;
  }
  alSourcePlay(source_);
}

int64_t AudioSource::PlaysStarted() { return g_playsStarted; }

void AudioSource::Stop() {
  if (!source_) return;
  StopClock();
  if (!clocked_) alSourceStop(source_);
}

void AudioSource::StopClock() {
  clockPlaying_ = false;
  clockTime_ = 0;
  clockStart_ = 0;
}

void AudioSource::AdvanceClock(double seconds) {
  if (!clockPlaying_) return;
  const std::shared_ptr<AudioClip> clip = clip_.lock();
  // An expired clip gives length 0, which ends playback below.
  const double length = clip ? clip->Length() : 0.0;
  // Pitch scales clip time: at pitch 1.5, a 0.1 s step moves 1.9 s to 2.05 s, which in a looping 2
  // s clip wraps to 0.05 s.
  clockTime_ += seconds * pitch_;
  if (clockTime_ < length) return;
  if (loop_ && length > 0) {
    // fmod also covers a step that spans several loops; the length check above keeps its divisor
    // from being 0.
    clockTime_ = std::fmod(clockTime_, length);
  } else {
    StopClock();  // a finished source stops and rewinds, as OpenAL's does
  }
}

}  // namespace platform
