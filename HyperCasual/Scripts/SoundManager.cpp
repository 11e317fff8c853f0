/*
 * Runs start-up, the frame tick, effect playback and shutdown on top of a pool of channels and a
 * clip cache. ManualStart builds both and then publishes the instance; each ManualUpdate advances
 * the loads, the master fade and the channels, and last releases a reserved piece of music. Effect
 * requests choose a channel index, load the clip and hand it to that channel, while music goes
 * through PlayBgmInternal, which shares the turn index with the tick. Empty channel lists and a
 * null cache mark the state before ManualStart and after Dispose.
 */
#include "HyperCasual/Scripts/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "HyperCasual/Scripts/SoundChannel.h"
#include "HyperCasual/Scripts/SoundClipCache.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/core/Mathf.h"

namespace Morup {
namespace {

// The platform's default decimal formatting of a number in log lines: the stream default
// (six significant digits: -2.5, 0.333333).
std::string FormatNumber(float value) {
  // std::to_string would print -2.5 as -2.500000.
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

// Defined here, where Channel and ClipManager are complete types: the unique_ptr members cannot be
// destroyed with only the header's forward declarations.
SoundManager::SoundManager() = default;
SoundManager::~SoundManager() = default;

void SoundManager::VisitFields(platform::FieldVisitor& v) {
  // Counts size what ManualStart and the cache allocate: a negative or huge one is refused at load.
  v("seChannelCount", seChannelCount, 0, MaxSeChannelCount);
  v("masterVolume", masterVolume);
  v("bgmVolume", bgmVolume);
  v("seVolume", seVolume);
  v("assetRootPath", assetRootPath);
  v("silenceDb", silenceDb);
  v("clipCacheSize", clipCacheSize, 0, MaxClipCacheSize);
}

void SoundManager::ManualStart() {
  // There must be exactly two music channels, because the turn is taken as 1 -
  // nextBgmChannelIndex.
  bgmChannels.clear();
  bgmChannels.push_back(CreateChannel("BgmChannel0"));
  bgmChannels.push_back(CreateChannel("BgmChannel1"));
  seChannels.clear();
  for (int i = 0; i < seChannelCount; ++i) seChannels.push_back(CreateChannel("SeChannel" + std::to_string(i)));
  clipManager = std::make_unique<ClipManager>(assetRootPath, clipCacheSize);
  // Published last, so whoever finds the manager through Instance() also finds its channels and
  // cache.
  _instance = this;
}

std::unique_ptr<SoundManager::Channel> SoundManager::CreateChannel(const std::string& channelName) {
  platform::SceneObject& child = scene().CreateObject(channelName, &transform());
  auto& source = child.AddComponent<platform::AudioSource>();
  return std::make_unique<Channel>(source);
}

void SoundManager::ManualUpdate(float deltaTime) {
  // Main ticks the manager every frame; once disposed (or before start-up) there is nothing to drive.
  if (!clipManager) return;
  clipManager->ManualUpdate(deltaTime);

  // Linear in dB: from 0 to -20 over 2 s, a timer at 0.5 s gives t = 0.25 and a level of -5. The
  // duration stays set after t reaches 1, so later ticks keep writing the target until
  // SetMasterVolume or a new fade.
  if (masterVolumeFadeDuration > 0) {
    masterVolumeFadeTimer += deltaTime;
    const float t = std::clamp(masterVolumeFadeTimer / masterVolumeFadeDuration, 0.0f, 1.0f);
    masterVolume = masterVolumeFadeStart + (masterVolumeFadeTarget - masterVolumeFadeStart) * t;
  }

  // Runs after the fade step, so the channels get this tick's master level.
  for (auto& channel : seChannels) channel->ManualUpdate(deltaTime, masterVolume + seVolume, silenceDb);
  for (auto& channel : bgmChannels) channel->ManualUpdate(deltaTime, masterVolume + bgmVolume, silenceDb);

  // The index flipped when the piece was reserved, so nextBgmChannelIndex now names the channel of
  // the earlier piece and the other one holds the paused request. That request is let go once the
  // earlier piece is no longer busy.
  if (bgmReserved && !bgmChannels[static_cast<size_t>(nextBgmChannelIndex)]->Busy()) {
    bgmChannels[static_cast<size_t>(1 - nextBgmChannelIndex)]->EndPause();
    bgmReserved = false;
  }
}

void SoundManager::SetMasterVolume(float value) {
  masterVolume = value;
  // ManualUpdate fades only while the duration is positive; left set, it would overwrite the new
  // value at the next tick.
  masterVolumeFadeDuration = 0;
}

void SoundManager::FadeMasterVolume(float targetVolume, float duration) {
  // Starting from the present level lets a new fade take over from a running one without a jump.
  masterVolumeFadeStart = masterVolume;
  masterVolumeFadeDuration = duration;
  masterVolumeFadeTarget = targetVolume;
  masterVolumeFadeTimer = 0;
}

int32_t SoundManager::PlaySe(const std::string& name, float volume, bool loop, bool stopSame, float pitch,
                             float delay, bool useNativeAudio) {
  Channel::DateTime earliestEnd = Channel::DateTime::max();
  int soonest = -1;
  int chosen = -1;
  for (int i = 0; i < static_cast<int>(seChannels.size()); ++i) {
    Channel& channel = *seChannels[static_cast<size_t>(i)];
    if (channel.Busy()) {
      // A match replaces a free channel found earlier: with channel 0 free and channel 1 busy with
      // the same clip, channel 1 is chosen. This is why finding a free channel does not end the
      // scan.
      if (stopSame && channel.ClipName() == name) {
        channel.StopImmediately();
        chosen = i;
        break;
      }
      // The strict comparison keeps the lower index on a tie. It also passes over a channel whose
      // estimated end is DateTime::max(), so if all are busy like that, soonest stays -1 and the
      // effect is not played.
      if (channel.EstimatedEndTime() < earliestEnd) {
        soonest = i;
        earliestEnd = channel.EstimatedEndTime();
      }
    } else if (chosen < 0) {
      chosen = i;
    }
  }
  const int index = chosen >= 0 ? chosen : soonest;
  // With an empty pool this returns before clipManager, which may be null, is used.
  if (index < 0) return NoChannel;
  std::shared_ptr<Clip> clip = clipManager->Load(name, useNativeAudio);
  seChannels[static_cast<size_t>(index)]->RequestPlay(clip, volume, seVolume + masterVolume, loop, pitch, delay, 0,
                                                      false, silenceDb, false);
  return index;
}

int32_t SoundManager::PlaySeIfLouder(const std::string& name, float volume, float pitch, bool useNativeAudio) {
  int candidate = -1;
  float candidateLevel = std::numeric_limits<float>::max();
  for (int i = 0; i < static_cast<int>(seChannels.size()); ++i) {
    Channel& channel = *seChannels[static_cast<size_t>(i)];
    if (!channel.Busy()) {
      candidate = i;
      // The lowest float lets any ordinary level pass the test below; with no candidate, the
      // maximum float makes it fail.
      candidateLevel = std::numeric_limits<float>::lowest();
      break;
    }
    if (channel.ClipName() == name && channel.Volume() < candidateLevel) {
      candidate = i;
      candidateLevel = channel.Volume();
    }
  }
  // Written as a negated comparison so that a NaN level is turned down too.
  if (!(masterVolume + seVolume + volume > candidateLevel)) return NoChannel;

  // A free channel may still hold the clip of a request whose load failed.
  std::string stoppedName = candidate >= 0 ? seChannels[static_cast<size_t>(candidate)]->ClipName() : std::string();
  // A busy candidate is chosen only when no channel is free, so it has to be stopped first for
  // PlaySe, called without stopSame, to find it free.
  if (candidate >= 0) seChannels[static_cast<size_t>(candidate)]->StopImmediately();
  const int32_t result = PlaySe(name, volume, false, false, pitch, 0, useNativeAudio);
  // A busy candidate has the same name, so this logs only a free channel that still held another
  // clip.
  if (!stoppedName.empty() && stoppedName != name && platform::Log::Enabled(platform::LogLevel::Info)) {
    platform::Log::Info(" Play Overrite " + name + " " + std::to_string(candidate) + " -> " + std::to_string(result) +
                        " " + FormatNumber(volume) + " stopped=" + stoppedName);
  }
  return result;
}

// NoChannel is negative, so a PlaySe result can be passed on to the index-based calls without a
// check.
bool SoundManager::SeIndexInRange(int channelIndex) const {
  return channelIndex >= 0 && channelIndex < static_cast<int>(seChannels.size());
}

void SoundManager::StopSe(int channelIndex, float fadeDuration) {
  if (SeIndexInRange(channelIndex)) seChannels[static_cast<size_t>(channelIndex)]->Stop(fadeDuration, silenceDb);
}

void SoundManager::StopSe(const std::string& name, float fadeDuration) {
  for (auto& channel : seChannels)
    if (channel->ClipName() == name && channel->Clip()) channel->Stop(fadeDuration, silenceDb);
}

void SoundManager::StopAllLoopSe() {
  for (auto& channel : seChannels)
    if (channel->Looping()) channel->StopImmediately();
}

void SoundManager::StopAllSe() {
  for (auto& channel : seChannels) channel->StopImmediately();
}

void SoundManager::StopAll(bool immediately) {
  // An empty name stops the current piece and requests no new one, though the turn still flips.
  PlayBgmInternal(std::string(), 0, false, immediately ? 0.0f : 0.5f, 0, 0, false);
  StopAllSe();
}

void SoundManager::SetSePitch(int channelIndex, float pitch) {
  if (SeIndexInRange(channelIndex)) seChannels[static_cast<size_t>(channelIndex)]->SetPitch(pitch);
}

void SoundManager::SetSeVolume(int channelIndex, float volume) {
  if (SeIndexInRange(channelIndex)) seChannels[static_cast<size_t>(channelIndex)]->SetVolume(volume);
}

void SoundManager::Preload(const std::vector<std::string>& names, bool useNativeAudio) {
  if (!clipManager) return;
  for (const std::string& name : names) clipManager->Load(name, useNativeAudio);
}

void SoundManager::Preload(const std::string& name, bool useNativeAudio) {
  if (clipManager) clipManager->Load(name, useNativeAudio);
}

void SoundManager::UnloadUnused() {
  if (clipManager) clipManager->UnloadUnused();
}

bool SoundManager::IsClipLoading(const std::string& name) const { return clipManager && clipManager->IsLoading(name); }

bool SoundManager::IsAnyClipLoading(const std::vector<std::string>& names) const {
  if (!clipManager) return false;
  for (const std::string& name : names)
    if (clipManager->IsLoading(name)) return true;
  return false;
}

void SoundManager::ResetAudioDevice() {
  platform::AudioDevice* device = platform::AudioDevice::Current();
  if (!device) return;
  device->Reset(device->Configuration());
}

void SoundManager::Dispose() {
  // Channels go before the cache whose clips they may hold. The emptied lists and the null cache
  // are what later calls test, and they make a second Dispose do nothing.
  if (!bgmChannels.empty()) {
    for (auto& channel : bgmChannels) channel->Dispose();
    bgmChannels.clear();
  }
  if (!seChannels.empty()) {
    for (auto& channel : seChannels) channel->Dispose();
    seChannels.clear();
  }
  if (clipManager) {
    clipManager->Dispose();
    clipManager.reset();
  }
}

void SoundManager::OnDestroy() {
  Dispose();
  // A second manager going (say, one left in a level template) must not silence the started one.
  if (_instance.Raw() == this) _instance.Reset();
}

float SoundManager::ToDecibel(float value) {
  // An amplitude of 0.1 gives 20 * -1 = -20 dB. Zero and negative values have no logarithm and
  // give the lowest finite float.
  return value > 0 ? 20.0f * platform::Mathf::Log10(value) : std::numeric_limits<float>::lowest();
}

float SoundManager::FromDecibel(float decibel) { return platform::Mathf::Pow(10.0f, decibel / 20.0f); }

}  // namespace Morup
