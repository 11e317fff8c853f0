#pragma once
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class VirtualCameraManager;

// Writes the shader float "_Alpha" on its object's renderer every frame, linear in the distance
// from the object to the active virtual camera's own position (where the view is heading, not the
// blended real camera): maxAlpha at minDistance or nearer, minAlpha at maxDistance or farther.
// Only the renderer's override changes; other overrides there survive.
class AlphaChangerByCamera : public platform::Component {
 public:
  static constexpr const char* kTypeName = "AlphaChangerByCamera";

  // Editor-set fields.
  float minDistance = 0.1f;  // metres: near end of the ramp
  float maxDistance = 2;     // metres: far end of the ramp
  float minAlpha = 0.1f;     // written at or beyond maxDistance
  float maxAlpha = 1;        // written at or within minDistance
  void VisitFields(platform::FieldVisitor& v) override;

  // The shader property id of "_Alpha".
  static int Alpha();

  // Once, by the level: the manager to ask for the active camera; takes the own object's renderer.
  void ManualStart(VirtualCameraManager* manager);
  // Every frame tick, by the level.
  void ManualUpdate();

  // The value for a distance in metres (equal distances: maxAlpha everywhere).
  float ValueAt(float distance) const;

 private:
  platform::Ref<VirtualCameraManager> _manager;
  platform::Ref<platform::Renderer> _renderer;
  // Reused every frame: copying in and out of a kept block reuses its storage.
  platform::MaterialPropertyBlock _block;
};
