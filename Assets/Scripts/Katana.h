#pragma once
#include "Assets/Scripts/RagdollPart.h"
#include "HyperCasual/Scripts/SoundPlayer.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Component.h"

class Ragdoll;

// The sword each fighter holds in both hands, and the game's only source of damage. A rigid body
// of its own (on this object), drawn and shaped by its mesh creators, welded to both forearms by
// Attach. A new contact with a segment of another fighter deals |closing velocity along the
// normal|² to it; one with another fighter's katana above 1 m/s plays the clash sound.
class Katana : public platform::Component, public platform::CollisionHandler {
 public:
  static constexpr const char* kTypeName = "Katana";

  void VisitFields(platform::FieldVisitor& v) override;

  // Sets the owner and starts every mesh creator of the katana, depth first.
  void ManualStart(Ragdoll* ragdoll);
  // Moves the katana midway between the forearms' far ends, world rotation identity (the
  // template's +y is the blade), and welds it to both with new fixed joints.
  void Attach(RagdollPart& right, RagdollPart& left);

  void OnCollisionBegin(const platform::Collision& collision) override;

  Ragdoll* Owner() const { return _owner; }
  // The blade's far end, world m: the end along the katana's +y of the cylinder that reaches
  // farthest (the blade's tip), found once at ManualStart; the katana's origin before it.
  platform::Vector3 TipPosition() const { return transform().TransformPoint(_tipLocal); }

  platform::Ref<Morup::HyperCasual::SoundPlayer> hitSoundPlayer;  // the clash sound

 private:
  Ragdoll* _owner = nullptr;
  platform::Vector3 _tipLocal{};  // m, in the katana's own space
};
