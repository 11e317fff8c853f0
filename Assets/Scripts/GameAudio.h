#pragma once
#include <string>

#include "HyperCasual/Scripts/SoundManager.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

// The game's own use of the sound kit beyond the hit effects: the looping music bed from start-up
// on, the cue of a cleared level, and the player's mute switch. Mute silences the whole output
// (the audio device's bus), and is kept in the preferences under MutedKey (1 muted, 0 not).
// Driven by Main: ManualStart right after the sound manager's, LevelCleared when the overlay shows.
class GameAudio : public platform::Component {
 public:
  static constexpr const char* kTypeName = "GameAudio";
  static constexpr const char* MutedKey = "muted";

  // Editor-set fields. Names are clip names as the sound manager's cache knows them; empty: none.
  std::string musicName = "MusicBed";
  float musicVolume = 0;          // dB, on top of the manager's music level
  float musicFadeInSeconds = 1;   // the bed fades in at start-up
  std::string levelClearName = "LevelClear";
  float levelClearVolume = 0;     // dB, on top of the manager's effect level
  void VisitFields(platform::FieldVisitor& v) override;

  // Starts the music and applies the stored mute. `sound` has been started.
  void ManualStart(Morup::SoundManager& sound);
  // The level-clear cue (an effect channel; it draws no random numbers).
  void LevelCleared();

  bool Muted() const { return _muted; }
  // Applies and stores.
  void SetMuted(bool muted);
  void ToggleMute() { SetMuted(!_muted); }

 private:
  platform::Ref<Morup::SoundManager> _sound;
  bool _muted = false;
};
