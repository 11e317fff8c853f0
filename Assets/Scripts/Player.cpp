/*
 * Links the fighter's body to the pointer and the screen saturation; ManualStart must come first,
 * since both updates use the references it stores.
 */
#include "Assets/Scripts/Player.h"

#include "platform/assets/FieldVisitor.h"
#include "platform/scene/SceneObject.h"

void Player::VisitFields(platform::FieldVisitor& v) { v("skinColor", skinColor); }

void Player::ManualStart(::Ragdoll* ragdoll, const Ragdoll::Setting& ragdollSetting, Katana* katana) {
  _ragdoll = ragdoll;
  ragdoll->ManualStart(ragdollSetting, katana, skinColor);
  _volumeController = GetComponent<VolumeController>();
}

void Player::ManualFixedUpdate(float deltaTime, bool pointerDown, platform::Vector2 pointer) {
  _ragdoll->ManualFixedUpdate(deltaTime);
  _ragdoll->Swing(pointerDown, pointer, deltaTime);
}

void Player::ManualUpdate(float) {
  float ratio = _ragdoll->HpRatio();
  // Clamping holds the result within −80 to 30; a ratio of 0.5 gives −25.
  ratio = ratio < 0 ? 0 : (ratio > 1 ? 1 : ratio);
  _volumeController->SetSaturation(-80.0f + 110.0f * ratio);
}
