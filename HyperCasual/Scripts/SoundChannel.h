#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "HyperCasual/Scripts/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Ref.h"

namespace Morup {

// One voice of the sound manager: plays one clip at a time on its own audio source, with a start
// delay, a start held until released, waiting for a clip still loading, fades in dB, end detection,
// resumption of a looping sound whose source stopped by itself, and an estimated end time.
//
// Levels are dB; the source gain is 10^((own level + volumeModifier)/20), written only when that
// total changes. Fades are linear in dB. Only the manager calls a channel, on the main thread.
//
//   Free ──RequestPlay──▶ Held (startWithPaused) ──EndPause──▶ Waiting ──delay over, clip loaded──▶ Playing
//   Playing ──ended / faded to floorDb / StopImmediately──▶ Free;  a looping source that stopped resumes.
class SoundManager::Channel {
 public:
  // Wall-clock date and time, for the estimated end of a sound.
  using DateTime = std::chrono::system_clock::time_point;

  explicit Channel(platform::AudioSource& source);
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // From the start of the source until the channel stops.
  bool Playing() const { return _playing; }
  // The clip this channel holds one reference on; null when none.
  const std::shared_ptr<SoundManager::Clip>& Clip() const { return _clip; }
  // The requested level capped at 0 dB: basis of fade-out speeds and where a fade-in ends.
  void SetBaseVolume(float value) { _baseVolume = value; }
  // The total level (dB) last written to the source; a new request sets it to the base level.
  float Volume() const { return _volume; }
  // When the current sound should end: request time + clip length; DateTime::max() when looping.
  DateTime EstimatedEndTime() const { return _estimatedEndTime; }

  // A request is waiting, or the source plays.
  bool Busy() const { return _playRequested || _playing; }
  // The clip's name; empty when there is no clip.
  const std::string& ClipName() const;
  // The source's playback position, in seconds.
  float Time() const;
  // The source's loop flag.
  bool Looping() const;
  // The audio source (tests read OpenAL state through it); null once disposed.
  platform::AudioSource* Source() const { return _source.Get(); }

  // Replaces whatever plays with `clip`. A clip whose load failed is refused and nothing changes.
  // Without hold and delay, a loaded clip starts before this returns. baseVolume, volumeModifier,
  // floorDb in dB (floorDb: the manager's silence threshold, typically −80, where fade-ins start
  // and fade-outs end); delay, fadeDuration in seconds (fadeDuration 0: no fade-in).
  void RequestPlay(const std::shared_ptr<SoundManager::Clip>& clip, float baseVolume, float volumeModifier, bool loop,
                   float pitch, float delay, float fadeDuration, bool startWithPaused, float floorDb,
                   bool useNativeAudio);
  // Releases a held request; its delay starts counting at the next update.
  void EndPause() { _paused = false; }
  // Once per frame tick: deltaTime in seconds, volumeModifier and floorDb in dB.
  void ManualUpdate(float deltaTime, float volumeModifier, float floorDb);
  // Fades out at (floorDb − base level) / fadeDuration dB per second and stops at floorDb;
  // a fadeDuration of 0 stops at the next update.
  void Stop(float fadeDuration, float floorDb);
  // Stops now and gives back the clip reference.
  void StopImmediately();
  void SetPitch(float pitch);
  // Own level in dB; reaches the source at the next update.
  void SetVolume(float volume) { _fadedVolume = volume; }
  // Gives back the clip reference and destroys the channel's scene object.
  void Dispose();

 private:
  void TryPlay(float deltaTime);
  void UpdateVolume(float volumeModifier);
  void TryResume();
  float BaseVolume() const { return _baseVolume; }

  bool _playing = false;
  std::shared_ptr<SoundManager::Clip> _clip;
  float _baseVolume = 0;
  float _volume = 0;
  DateTime _estimatedEndTime{};
  platform::Ref<platform::AudioSource> _source;
  bool _playRequested = false;
  bool _actuallyStarted = false;
  float _delay = 0;
  float _fadeSpeed = 0;
  float _fadedVolume = 0;
  bool _paused = false;
  float _lastTime = 0;
};

}  // namespace Morup
