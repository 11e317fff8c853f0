#include "HyperCasual/Scripts/SoundChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "HyperCasual/Scripts/SoundClipCache.h"
#include "platform/core/Clock.h"
#include "platform/scene/Scene.h"

namespace Morup {
namespace {

const std::string kNoName;

SoundManager::Channel::DateTime WallClockNow() {
  const platform::DateTime now = platform::Clock::Now();
  return SoundManager::Channel::DateTime(std::chrono::seconds(now.unixSeconds) +
                                         std::chrono::milliseconds(now.millisecond));
}

}  // namespace

SoundManager::Channel::Channel(platform::AudioSource& source) : source_(&source) {}

const std::string& SoundManager::Channel::ClipName() const { return clip_ ? clip_->Name() : kNoName; }

float SoundManager::Channel::Time() const { return source_->Time(); }

bool SoundManager::Channel::Looping() const { return source_->Loop(); }

void SoundManager::Channel::RequestPlay(const std::shared_ptr<SoundManager::Clip>& clip, float baseVolume,
                                        float volumeModifier, bool loop, float pitch, float delay, float fadeDuration,
                                        bool startWithPaused, float silenceDb, bool /*useNativeAudio*/) {
  if (clip->Exception()) return;
  StopImmediately();

  baseVolume_ = std::min(baseVolume, 0.0f);
  volume_ = baseVolume_;
  source_->SetLoop(loop);
  source_->SetPitch(pitch);
  clip_ = clip;
  clip_->Refer();
  playRequested_ = true;

  if (fadeDuration == 0 || !(baseVolume > silenceDb)) {
    // Not capped: a level above 0 dB without a fade is played as asked. A fade-in towards a level
    // at or below the threshold would have no climb (or would fall and end the sound at once):
    // such a request simply plays at its level.
    fadeSpeed_ = 0;
    fadedVolume_ = baseVolume;
  } else {
    fadeSpeed_ = (baseVolume - silenceDb) / fadeDuration;
    fadedVolume_ = silenceDb;
  }
  source_->SetVolume(FromDecibel(fadedVolume_ + volumeModifier));

  delay_ = delay;
  paused_ = startWithPaused;
  ManualUpdate(0, volumeModifier, silenceDb);

  // `clip`, not clip_: the update above may already have ended the request (a fade-in with a
  // negative duration falls to the threshold at once) and given the reference back.
  if (loop) {
    estimatedEndTime_ = DateTime::max();
  } else {
    estimatedEndTime_ = WallClockNow() + std::chrono::duration_cast<DateTime::duration>(
                                             std::chrono::duration<double>(static_cast<double>(clip->Length())));
  }
}

void SoundManager::Channel::ManualUpdate(float deltaTime, float volumeModifier, float silenceDb) {
  if (paused_) return;
  if (playRequested_) TryPlay(deltaTime);
  if (!playing_) return;

  if (fadeSpeed_ != 0) {
    // A time step of 0 changes nothing, also for the infinitely fast fade of Stop(0) (no 0 × ∞).
    const float step = deltaTime == 0 ? 0.0f : fadeSpeed_ * deltaTime;
    const float upper = fadeSpeed_ > 0 ? BaseVolume() : 0.0f;
    fadedVolume_ = std::clamp(fadedVolume_ + step, silenceDb, std::max(upper, silenceDb));
    if (fadeSpeed_ < 0 && fadedVolume_ <= silenceDb) {
      StopImmediately();
      return;
    }
  }
  UpdateVolume(volumeModifier);
}

void SoundManager::Channel::TryPlay(float deltaTime) {
  const float remaining = delay_;
  delay_ -= deltaTime;
  if (remaining > 0) return;
  if (clip_->Loading()) return;
  playRequested_ = false;
  if (clip_->AudioClip()) {
    source_->SetClip(clip_->AudioClip());
    source_->Play();
    playing_ = true;
  }
}

void SoundManager::Channel::UpdateVolume(float volumeModifier) {
  if (source_->IsPlaying()) {
    const float position = source_->Time();
    lastTime_ = position;
    const float total = fadedVolume_ + volumeModifier;
    if (volume_ != total) {
      volume_ = total;
      source_->SetVolume(FromDecibel(total));
    }
    if (!actuallyStarted_ && position != 0) actuallyStarted_ = true;
  } else if (actuallyStarted_) {
    if (source_->Loop()) {
      TryResume();
    } else {
      StopImmediately();
    }
  }
}

void SoundManager::Channel::TryResume() {
  source_->SetTime(lastTime_);
  source_->Play();
}

void SoundManager::Channel::StopImmediately() {
  source_->Stop();
  if (clip_) {
    clip_->Release();
    clip_.reset();
  }
  playRequested_ = false;
  actuallyStarted_ = false;
  playing_ = false;
}

void SoundManager::Channel::Stop(float fadeDuration, float silenceDb) {
  fadeSpeed_ = (silenceDb - BaseVolume()) / fadeDuration;
  // From a base level at or below the threshold the speed comes out 0, positive or NaN and the
  // sound would never end: stop it at the next update instead.
  if (!(fadeSpeed_ < 0)) fadeSpeed_ = -std::numeric_limits<float>::infinity();
}

void SoundManager::Channel::SetPitch(float pitch) { source_->SetPitch(pitch); }

void SoundManager::Channel::Dispose() {
  if (clip_) {
    clip_->Release();
    clip_.reset();
  }
  if (platform::AudioSource* source = source_.Get()) {
    source->scene().Destroy(source->object());
    source_.Reset();
  }
}

}  // namespace Morup
