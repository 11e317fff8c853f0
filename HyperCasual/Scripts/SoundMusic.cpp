// The music side of SoundManager: two channels that take turns, so one piece can fade out while the
// next fades in. Each request goes to nextBgmChannelIndex, which then flips: the channel that got
// the latest request is always the current one, also while that request is held.
#include <limits>

#include "HyperCasual/Scripts/SoundChannel.h"
#include "HyperCasual/Scripts/SoundClipCache.h"
#include "HyperCasual/Scripts/SoundManager.h"

namespace Morup {
namespace {

// As an overlap: start the new piece once the current one has ended (reserve mode).
constexpr float OverlapDurationUntilEnd = -std::numeric_limits<float>::infinity();

const std::string NoName;

}  // namespace

void SoundManager::PlayBgm(const std::string& name, float volume, bool loop, float fadeOutDuration,
                           float fadeInDuration, float overlapDuration, bool ignoreSame) {
  PlayBgmInternal(name, volume, loop, fadeOutDuration, fadeInDuration, overlapDuration, ignoreSame);
}

void SoundManager::ReserveBgm(const std::string& name, float volume, bool loop, float fadeInDuration,
                              bool ignoreSame) {
  PlayBgmInternal(name, volume, loop, 0, fadeInDuration, OverlapDurationUntilEnd, ignoreSame);
}

void SoundManager::StopBgm(float fadeDuration) { PlayBgmInternal(std::string(), 0, false, fadeDuration, 0, 0, false); }

bool SoundManager::BgmPlaying() const {
  for (const auto& channel : bgmChannels)
    if (channel->Playing()) return true;
  return false;
}

bool SoundManager::BgmLooping() const {
  if (bgmChannels.empty()) return false;
  const Channel& current = *bgmChannels[static_cast<size_t>(1 - nextBgmChannelIndex)];
  return current.Playing() && current.Looping();
}

const std::string& SoundManager::BgmName() const {
  if (bgmChannels.empty()) return NoName;
  return bgmChannels[static_cast<size_t>(1 - nextBgmChannelIndex)]->ClipName();
}

void SoundManager::PlayBgmInternal(const std::string& clipName, float volume, bool loop, float fadeOutDuration,
                                   float fadeInDuration, float overlapDuration, bool ignoreSame) {
  if (bgmChannels.empty()) return;  // disposed, or not started
  if (ignoreSame && clipName == BgmName()) return;

  if (overlapDuration == OverlapDurationUntilEnd) {
    bgmReserved = true;
    overlapDuration = 0;
    fadeOutDuration = 0;
  } else {
    bgmReserved = false;
    Channel& current = *bgmChannels[static_cast<size_t>(1 - nextBgmChannelIndex)];
    if (current.Busy()) {
      current.Stop(fadeOutDuration, silenceDb);
    } else {
      fadeOutDuration = 0;
      if (overlapDuration > 0) overlapDuration = 0;
    }
  }

  if (!clipName.empty()) {
    std::shared_ptr<Clip> clip = clipManager->Load(clipName, false);
    bgmChannels[static_cast<size_t>(nextBgmChannelIndex)]->RequestPlay(
        clip, volume, bgmVolume + masterVolume, loop, 1, fadeOutDuration - overlapDuration, fadeInDuration,
        bgmReserved, silenceDb, false);
  }
  nextBgmChannelIndex = 1 - nextBgmChannelIndex;
}

}  // namespace Morup
