#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Morup {

// The one entry point for sound: two music channels that take turns (one piece fades out while the
// next fades in), a fixed pool of effect channels, and the clip cache.
//
// Every volume is a level in dB (0 dB = full level, −20 dB = a tenth of the amplitude). Levels add:
// a channel's source gain is 10^((own level + masterVolume + group level)/20), the group level being
// bgmVolume for music and seVolume for effects. Durations and delays are in seconds; pitch is the
// source's speed factor (1 = unchanged). Clips are named as the clip cache knows them, without the
// root path.
//
// Main calls ManualStart() once and ManualUpdate(deltaTime) on every frame tick; SoundPlayer reaches
// the started manager through Instance(). Main thread only.
class SoundManager : public platform::Component {
 public:
  class Clip;         // SoundClipCache.h
  class ClipManager;  // SoundClipCache.h
  class Channel;      // SoundChannel.h

  static constexpr const char* kTypeName = "SoundManager";
  // Returned when no effect channel could be had.
  static constexpr int32_t NoChannel = -2147483647;
  // The most effect channels and cached clips the data may ask for.
  static constexpr int MaxSeChannelCount = 64;
  static constexpr int MaxClipCacheSize = 4096;

  SoundManager();
  ~SoundManager() override;

  // Editor-set fields.
  int seChannelCount = 4;       // effect channels made by ManualStart
  float masterVolume = 0;       // dB, added for every channel
  float bgmVolume = 0;          // dB, music
  float seVolume = 0;           // dB, effects
  std::string assetRootPath;    // root path of the clip cache ("Sounds")
  float silenceDb = -80;        // dB: fade-outs end here, fade-ins start here
  int clipCacheSize = 32;       // unreferenced clips above this many are unloaded at the frame tick
  void VisitFields(platform::FieldVisitor& v) override;

  // The started manager; none before ManualStart and once its object is destroyed.
  static SoundManager* Instance() { return _instance.Get(); }

  // Creates the channels and the clip cache, then publishes Instance. Once, before anything else.
  void ManualStart();
  // Once per frame tick, with the frame's time step in seconds.
  void ManualUpdate(float deltaTime);

  // Levels in dB. Writing MasterVolume cancels a running master fade. Changes reach the sources at
  // the next frame tick.
  float MasterVolume() const { return masterVolume; }
  void SetMasterVolume(float value);
  float SeVolume() const { return seVolume; }
  void SetSeVolume(float value) { seVolume = value; }
  float BgmVolume() const { return bgmVolume; }
  void SetBgmVolume(float value) { bgmVolume = value; }
  float SilenceThresholdDb() const { return silenceDb; }

  // --- Music (SoundMusic.cpp) ---
  // Fades the current piece out over fadeOutDuration and starts `name` fadeOutDuration −
  // overlapDuration later, fading in over fadeInDuration. With ignoreSame, asking for the piece that
  // is current does nothing.
  void PlayBgm(const std::string& name, float volume = 0, bool loop = true, float fadeOutDuration = 0.5f,
               float fadeInDuration = 0, float overlapDuration = 0, bool ignoreSame = true);
  // Queues `name` to start once the current piece has ended (or been stopped).
  void ReserveBgm(const std::string& name, float volume = 0, bool loop = true, float fadeInDuration = 0,
                  bool ignoreSame = true);
  // Fades the current piece out.
  void StopBgm(float fadeDuration = 0.5f);
  // Either music channel is playing (a piece fading out counts; one waiting to start does not).
  bool BgmPlaying() const;
  // The current music channel is playing and loops.
  bool BgmLooping() const;
  // The current music channel's clip name; empty when it holds no clip.
  const std::string& BgmName() const;

  // --- Effects ---
  // Plays an effect on the best channel: with stopSame the first channel holding the same clip, else
  // the first free one, else the one estimated to end soonest (lower index on a tie; looping sounds
  // never end). Returns the channel index or NoChannel.
  int32_t PlaySe(const std::string& name, float volume = 0, bool loop = false, bool stopSame = true, float pitch = 1,
                 float delay = 0, bool useNativeAudio = false);
  // Plays only on a free channel or in place of a quieter instance of the same effect; NoChannel
  // when the new sound would not be louder.
  int32_t PlaySeIfLouder(const std::string& name, float volume = 0, float pitch = 1, bool useNativeAudio = false);
  // Fades one effect channel out (0: it stops at the next frame tick). Bad indices do nothing.
  void StopSe(int channelIndex, float fadeDuration = 0);
  // Fades out every effect channel that holds the named clip.
  void StopSe(const std::string& name, float fadeDuration = 0);
  void StopAllLoopSe();
  void StopAllSe();
  // Stops the music (0.5 s fade, or at the next frame tick with `immediately`) and every effect now.
  void StopAll(bool immediately = false);
  void SetSePitch(int channelIndex, float pitch);
  // Own level (dB) of one effect channel.
  void SetSeVolume(int channelIndex, float volume);
  // Moves the master level linearly (in dB) to targetVolume over duration seconds; a duration of 0
  // or less cancels a running fade and leaves the level where it is.
  void FadeMasterVolume(float targetVolume, float duration);

  // --- Clips ---
  // Starts loading clips; takes no reference, so they may be trimmed like any unused clip.
  void Preload(const std::vector<std::string>& names, bool useNativeAudio);
  void Preload(const std::string& name, bool useNativeAudio);
  // Unloads every clip that is neither referenced nor loading.
  void UnloadUnused();
  bool IsClipLoading(const std::string& name) const;
  bool IsAnyClipLoading(const std::vector<std::string>& names) const;

  // Resets the audio output with its current configuration.
  void ResetAudioDevice();
  // Releases channels and cache; a second call does nothing. From then on (as before ManualStart)
  // the frame tick and every other operation do nothing, effects answering NoChannel.
  void Dispose();

  // Read access for tests and tools: the channels and the cache (empty / null before ManualStart).
  const std::vector<std::unique_ptr<Channel>>& SeChannels() const { return seChannels; }
  const std::vector<std::unique_ptr<Channel>>& BgmChannels() const { return bgmChannels; }
  ClipManager* Clips() const { return clipManager.get(); }
  int NextBgmChannelIndex() const { return nextBgmChannelIndex; }
  bool BgmReserved() const { return bgmReserved; }

  static float ToDecibel(float value);
  static float FromDecibel(float decibel);

 protected:
  void OnDestroy() override;

 private:
  std::unique_ptr<Channel> CreateChannel(const std::string& channelName);
  void PlayBgmInternal(const std::string& clipName, float volume, bool loop, float fadeOutDuration,
                       float fadeInDuration, float overlapDuration, bool ignoreSame);
  bool SeIndexInRange(int channelIndex) const;

  std::vector<std::unique_ptr<Channel>> seChannels;
  std::vector<std::unique_ptr<Channel>> bgmChannels;
  int nextBgmChannelIndex = 0;
  std::unique_ptr<ClipManager> clipManager;
  bool bgmReserved = false;
  float masterVolumeFadeStart = 0;
  float masterVolumeFadeDuration = 0;
  float masterVolumeFadeTarget = 0;
  float masterVolumeFadeTimer = 0;

  static inline platform::Ref<SoundManager> _instance{};
};

}  // namespace Morup
