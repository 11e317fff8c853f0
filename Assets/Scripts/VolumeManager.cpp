/*
 * Moves the saturation override towards a stored target a little each update. ManualStart finds
 * the override and links the controllers; a controller then forwards requests to the manager,
 * which only records the target for ManualUpdate to approach.
 */
#include "Assets/Scripts/VolumeManager.h"

#include <cmath>

#include "platform/assets/FieldVisitor.h"
#include "platform/core/Mathf.h"
#include "platform/scene/Scene.h"

using platform::Mathf;

void VolumeManager::VisitFields(platform::FieldVisitor& v) { v("saturationBlendFactor", saturationBlendFactor); }

void VolumeManager::ManualStart() {
  _volume = GetComponent<platform::PostProcessVolume>();
  for (VolumeController* controller : scene().FindObjectsOfType<VolumeController>())
    controller->_volumeManager = this;
  // Without an override the previous one (if any) is kept.
  if (_volume)
    if (auto* adjustments = _volume->Profile().TryGet<platform::ColorAdjustments>())
      _colorAdjustments = adjustments;
}

void VolumeManager::SetSaturation(float saturation) {
  if (_colorAdjustments) _targetSaturation = saturation;
}

float VolumeManager::CurrentSaturation() const {
  return _colorAdjustments ? _colorAdjustments->saturation.value() : 0.0f;
}

void VolumeManager::ManualUpdate(float deltaTime) {
  if (!_colorAdjustments) return;
  // With a factor of 5, t is 0 on a cycle's first update and about 0.39 after 0.1 s. It rounds to
  // exactly 1 after roughly 3.5 s, which restarts the cycle.
  float t = 1.0f - Mathf::Exp(-(_saturationBlendTime * saturationBlendFactor));
  float current = _colorAdjustments->saturation.value();
  _colorAdjustments->saturation.SetValue(current + Mathf::Clamp(t, 0.0f, 1.0f) * (_targetSaturation - current));
  if (t >= 1.0f) {
    _saturationBlendTime = 0;
  } else {
    _saturationBlendTime += deltaTime;
  }
}

void VolumeController::ManualStart(VolumeManager* manager) { _volumeManager = manager; }

// Needs the link to be set beforehand, by either ManualStart.
void VolumeController::SetSaturation(float saturation) { _volumeManager->SetSaturation(saturation); }
