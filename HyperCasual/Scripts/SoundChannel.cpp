#include "HyperCasual/Scripts/SoundChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "HyperCasual/Scripts/SoundClipCache.h"
#include "platform/core/Clock.h"
#include "platform/scene/Scene.h"

namespace Morup {
namespace {

const std::string NoName;

SoundManager::Channel::DateTime WallClockNow() {
  const platform::DateTime now = platform::Clock::Now();
  return SoundManager::Channel::DateTime(std::chrono::seconds(now.unixSeconds) +
                                         std::chrono::milliseconds(now.millisecond));
}

}  // namespace

SoundManager::Channel::Channel(platform::AudioSource& source) : _source(&source) {}

const std::string& SoundManager::Channel::ClipName() const { return _clip ? _clip->Name() : NoName; }

float SoundManager::Channel::Time() const { return _source->Time(); }

bool SoundManager::Channel::Looping() const { return _source->Loop(); }

void SoundManager::Channel::RequestPlay(const std::shared_ptr<SoundManager::Clip>& clip, float baseVolume,
                                        float volumeModifier, bool loop, float pitch, float delay, float fadeDuration,
                                        bool startWithPaused, float floorDb, bool /*useNativeAudio*/) {
  if (clip->Exception()) return;
  StopImmediately();

  _baseVolume = std::min(baseVolume, 0.0f);
  _volume = _baseVolume;
  _source->SetLoop(loop);
  _source->SetPitch(pitch);
  _clip = clip;
  _clip->Refer();
  _playRequested = true;

  if (fadeDuration == 0 || !(baseVolume > floorDb)) {
    // Not capped: a level above 0 dB without a fade is played as asked. A fade-in towards a level
    // at or below the threshold would have no climb (or would fall and end the sound at once):
    // such a request simply plays at its level.
    _fadeSpeed = 0;
    _fadedVolume = baseVolume;
  } else {
    _fadeSpeed = (baseVolume - floorDb) / fadeDuration;
    _fadedVolume = floorDb;
  }
  _source->SetVolume(FromDecibel(_fadedVolume + volumeModifier));

  _delay = delay;
  _paused = startWithPaused;
  ManualUpdate(0, volumeModifier, floorDb);

  // `clip`, not _clip: the update above may already have ended the request (a fade-in with a
  // negative duration falls to the threshold at once) and given the reference back.
  if (loop) {
    _estimatedEndTime = DateTime::max();
  } else {
    _estimatedEndTime = WallClockNow() + std::chrono::duration_cast<DateTime::duration>(
                                             std::chrono::duration<double>(static_cast<double>(clip->Length())));
  }
}

void SoundManager::Channel::ManualUpdate(float deltaTime, float volumeModifier, float floorDb) {
  if (_paused) return;
  if (_playRequested) TryPlay(deltaTime);
  if (!_playing) return;

  if (_fadeSpeed != 0) {
    // A time step of 0 changes nothing, also for the infinitely fast fade of Stop(0) (no 0 × ∞).
    const float step = deltaTime == 0 ? 0.0f : _fadeSpeed * deltaTime;
    const float upper = _fadeSpeed > 0 ? BaseVolume() : 0.0f;
    _fadedVolume = std::clamp(_fadedVolume + step, floorDb, std::max(upper, floorDb));
    if (_fadeSpeed < 0 && _fadedVolume <= floorDb) {
      StopImmediately();
      return;
    }
  }
  UpdateVolume(volumeModifier);
}

void SoundManager::Channel::TryPlay(float deltaTime) {
  const float remaining = _delay;
  _delay -= deltaTime;
  if (remaining > 0) return;
  if (_clip->Loading()) return;
  _playRequested = false;
  if (_clip->AudioClip()) {
    _source->SetClip(_clip->AudioClip());
    _source->Play();
    _playing = true;
  }
}

void SoundManager::Channel::UpdateVolume(float volumeModifier) {
  if (_source->IsPlaying()) {
    const float position = _source->Time();
    _lastTime = position;
    const float total = _fadedVolume + volumeModifier;
    if (_volume != total) {
      _volume = total;
      _source->SetVolume(FromDecibel(total));
    }
    if (!_actuallyStarted && position != 0) _actuallyStarted = true;
  } else if (_actuallyStarted) {
    if (_source->Loop()) {
      TryResume();
    } else {
      StopImmediately();
    }
  }
}

void SoundManager::Channel::TryResume() {
  _source->SetTime(_lastTime);
  _source->Play();
}

void SoundManager::Channel::StopImmediately() {
  _source->Stop();
  if (_clip) {
    _clip->Release();
    _clip.reset();
  }
  _playRequested = false;
  _actuallyStarted = false;
  _playing = false;
}

void SoundManager::Channel::Stop(float fadeDuration, float floorDb) {
  _fadeSpeed = (floorDb - BaseVolume()) / fadeDuration;
  // From a base level at or below the threshold the speed comes out 0, positive or NaN and the
  // sound would never end: stop it at the next update instead.
  if (!(_fadeSpeed < 0)) _fadeSpeed = -std::numeric_limits<float>::infinity();
}

void SoundManager::Channel::SetPitch(float pitch) { _source->SetPitch(pitch); }

void SoundManager::Channel::Dispose() {
  if (_clip) {
    _clip->Release();
    _clip.reset();
  }
  if (platform::AudioSource* source = _source.Get()) {
    source->scene().Destroy(source->object());
    _source.Reset();
  }
}

}  // namespace Morup
