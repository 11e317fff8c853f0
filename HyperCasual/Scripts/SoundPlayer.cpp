/*
 * Turns the designers' ranges into one random effect request to the started SoundManager, either
 * when the object is enabled or on an explicit Play.
 */
#include "HyperCasual/Scripts/SoundPlayer.h"

#include "HyperCasual/Scripts/SoundManager.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/core/Random.h"

namespace Morup::HyperCasual {

void SoundPlayer::VisitFields(platform::FieldVisitor& v) {
  v.AssetNames("clipNames", clipNames);
  v("volumeMin", volumeMin);
  v("volumeMax", volumeMax);
  // Checked after both bounds have been read, so the loaded values are compared.
  v.Require("volumeMax", volumeMin <= volumeMax, "expected at least volumeMin");
  v("pitchMin", pitchMin);
  v("pitchMax", pitchMax);
  v.Require("pitchMax", pitchMin <= pitchMax, "expected at least pitchMin");
  v("delayMin", delayMin, 0.0f, 3600.0f);
  v("delayMax", delayMax, 0.0f, 3600.0f);
  v.Require("delayMax", delayMin <= delayMax, "expected at least delayMin");
  v("manual", manual);
}

void SoundPlayer::OnEnable() {
  if (!manual) Play();
}

void SoundPlayer::Play() {
  SoundManager* manager = SoundManager::Instance();
  // Leaving before the draws keeps the shared random sequence unchanged when nothing can play.
  if (!manager) return;
  if (clipNames.empty()) return;
  const int index = platform::Random::Range(0, static_cast<int>(clipNames.size()));
  const float level = platform::Random::Range(volumeMin, volumeMax);
  const float pitch = platform::Random::Range(pitchMin, pitchMax);
  const float delay = platform::Random::Range(delayMin, delayMax);
  // stopSame is true, so a clip already playing on a channel is restarted there instead of being
  // layered.
  manager->PlaySe(clipNames[static_cast<size_t>(index)], level, false, true, pitch, delay, false);
}

}  // namespace Morup::HyperCasual
