#pragma once
#include "Assets/Scripts/Katana.h"
#include "Assets/Scripts/Ragdoll.h"
#include "Assets/Scripts/VolumeManager.h"
#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"

// The fighter the user steers: passes the main pointer to the body's swing every physics tick and
// sets the screen saturation from the head's health every frame (+30 full, −80 dead).
class Player : public platform::Component {
 public:
  static constexpr const char* kTypeName = "Player";

  void VisitFields(platform::FieldVisitor& v) override;

  // Takes over and starts the fighter; finds the VolumeController on this object.
  void ManualStart(::Ragdoll* ragdoll, const Ragdoll::Setting& ragdollSetting, Katana* katana);
  // Body update, then the swing. `pointer` in normalised screen units (shorter side = 1), y up.
  void ManualFixedUpdate(float deltaTime, bool pointerDown, platform::Vector2 pointer);
  // Saturation target −80 + 110 · head hp ratio.
  void ManualUpdate(float deltaTime);

  ::Ragdoll* Ragdoll() const { return _ragdoll.Get(); }
  bool IsDead() const { return _ragdoll->IsDead(); }

  platform::Color skinColor{1, 1, 1, 1};  // group "Appearance"

 private:
  platform::Ref<::Ragdoll> _ragdoll;
  platform::Ref<VolumeController> _volumeController;
};
