#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace Morup::HyperCasual {

// Plays one effect picked at random from clipNames, at a random level, pitch and delay within the
// designers' ranges, through SoundManager::Instance(). Plays each time its object becomes enabled
// (unless `manual`) and on every Play(). Keeps no run-time state.
class SoundPlayer : public platform::Component {
 public:
  static constexpr const char* kTypeName = "SoundPlayer";

  // Editor-set fields.
  std::vector<std::string> clipNames;  // effect names as the clip cache knows them
  float volumeMin = 0;                 // dB
  float volumeMax = 0;                 // dB
  float pitchMin = 1;                  // speed factor, 1 = unchanged
  float pitchMax = 1;
  float delayMin = 0;                  // seconds
  float delayMax = 0;
  bool manual = false;                 // enabling the object does not play
  void VisitFields(platform::FieldVisitor& v) override;

  // Draws index, level, pitch and delay (in that order) from the shared generator and plays; does
  // nothing before the sound manager has started or once it is gone, or without names.
  void Play();

 protected:
  void OnEnable() override;
};

}  // namespace Morup::HyperCasual
