#pragma once
#include "platform/render/ColorAdjustments.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/scene/Component.h"

// Eases the screen's colour saturation (the post-processing volume's colour adjustment on this
// object) towards a target, in cycles: within a cycle the fraction of the gap closed per frame
// grows from 0 towards 1; when it reaches exactly 1 the value lands on the target and a new cycle
// begins. Lives on the root object; the target and value carry over between levels.
class VolumeManager : public platform::Component {
 public:
  static constexpr const char* kTypeName = "VolumeManager";

  void VisitFields(platform::FieldVisitor& v) override;

  // At every level load: finds the volume and its override, links every VolumeController.
  void ManualStart();
  // Every frame tick, with or without a level.
  void ManualUpdate(float deltaTime);
  // Sets the target; ignored while there is no colour-adjustment override.
  void SetSaturation(float saturation);
  // The override's saturation, or 0 without one.
  float CurrentSaturation() const;

  float saturationBlendFactor = 5;  // per second, at least 0

 private:
  platform::Ref<platform::PostProcessVolume> _volume;
  // Owned by the volume's own profile instance, which lives as long as the volume.
  platform::ColorAdjustments* _colorAdjustments = nullptr;
  float _targetSaturation = 0;
  float _saturationBlendTime = 0;
};

// The link through which an object inside a level (the player's) reaches the VolumeManager.
class VolumeController : public platform::Component {
 public:
  static constexpr const char* kTypeName = "VolumeController";

  void ManualStart(VolumeManager* manager);
  void SetSaturation(float saturation);

 private:
  friend class VolumeManager;
  platform::Ref<VolumeManager> _volumeManager;
};
