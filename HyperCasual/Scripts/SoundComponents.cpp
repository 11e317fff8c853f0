/*
 * Makes the sound components creatable by type name through the component registry, and registers
 * the audio assets along with them so both become available in one call.
 */
#include "HyperCasual/Scripts/SoundComponents.h"

#include "HyperCasual/Scripts/SoundManager.h"
#include "HyperCasual/Scripts/SoundPlayer.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/audio/AudioAssets.h"

void RegisterSoundComponents() {
  platform::ComponentRegistry::Register<Morup::SoundManager>(Morup::SoundManager::kTypeName);
  platform::ComponentRegistry::Register<Morup::HyperCasual::SoundPlayer>(Morup::HyperCasual::SoundPlayer::kTypeName);
  platform::RegisterAudioAssets();
}
