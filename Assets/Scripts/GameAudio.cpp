/*
 * Connects the music, the level-clear cue and the mute switch to the sound manager, the audio
 * device and the stored preferences. ManualStart has to come first, since LevelCleared stays
 * silent without the sound manager.
 */
#include "Assets/Scripts/GameAudio.h"

#include "platform/assets/FieldVisitor.h"
#include "platform/audio/AudioDevice.h"
#include "platform/prefs/Preferences.h"

void GameAudio::VisitFields(platform::FieldVisitor& v) {
  v("musicName", musicName);
  v("musicVolume", musicVolume);
  v("musicFadeInSeconds", musicFadeInSeconds);
  v("levelClearName", levelClearName);
  v("levelClearVolume", levelClearVolume);
}

void GameAudio::ManualStart(Morup::SoundManager& sound) {
  _sound = &sound;
  // With nothing stored the default 0 means not muted. The mute is applied before the music
  // starts, so a muted player hears none of the fade-in.
  _muted = platform::Preferences::GetInt(MutedKey, 0) != 0;
  if (platform::AudioDevice* device = platform::AudioDevice::Current()) device->SetMuted(_muted);
  if (!musicName.empty()) sound.PlayBgm(musicName, musicVolume, /*loop=*/true, 0.5f, musicFadeInSeconds);
}

void GameAudio::LevelCleared() {
  if (_sound && !levelClearName.empty()) _sound->PlaySe(levelClearName, levelClearVolume);
}

void GameAudio::SetMuted(bool muted) {
  _muted = muted;
  if (platform::AudioDevice* device = platform::AudioDevice::Current()) device->SetMuted(muted);
  // Stored even when there is no audio device, so the choice holds at the next start.
  platform::Preferences::SetInt(MutedKey, muted ? 1 : 0);
}
