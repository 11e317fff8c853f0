/*
 * Fades an object's renderer by its distance from the active virtual camera: ManualStart stores
 * the manager and renderer, then each ManualUpdate measures the distance, maps it through ValueAt
 * and writes the result to the renderer's property block.
 */
#include "Assets/Scripts/AlphaChangerByCamera.h"

#include "Assets/Scripts/VirtualCameraManager.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/core/Mathf.h"
#include "platform/core/Vector3.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/PropertyId.h"
#include "platform/scene/SceneObject.h"

void AlphaChangerByCamera::VisitFields(platform::FieldVisitor& v) {
  v("minDistance", minDistance);
  v("maxDistance", maxDistance);
  v("minAlpha", minAlpha);
  v("maxAlpha", maxAlpha);
}

int AlphaChangerByCamera::Alpha() {
  static const int id = platform::Shader::PropertyToID("_Alpha");
  return id;
}

void AlphaChangerByCamera::ManualStart(VirtualCameraManager* manager) {
  _manager = manager;
  _renderer = GetComponent<platform::Renderer>();
}

float AlphaChangerByCamera::ValueAt(float distance) const {
  float f = 0;
  // Equal distances would divide by zero, so f then stays 0. With the default fields, a distance
  // of 1.05 gives f = 0.5 and an alpha of 1 + 0.5 * (0.1 - 1) = 0.55.
  if (minDistance != maxDistance) f = platform::Mathf::Clamp01((distance - minDistance) / (maxDistance - minDistance));
  return maxAlpha + f * (minAlpha - maxAlpha);
}

void AlphaChangerByCamera::ManualUpdate() {
  if (!_manager) return;
  VirtualCamera* active = _manager->GetActiveCamera();
  if (!active || !_renderer) return;  // nothing to measure from, or nothing to write to
  const float d = platform::Vector3::Distance(active->transform().Position(), transform().Position());
  // Read first, because the write below hands back the whole block: without this, overrides set
  // elsewhere since the last frame would be lost.
  _renderer->GetPropertyBlock(_block);
  _block.SetFloat(Alpha(), ValueAt(d));
  _renderer->SetPropertyBlock(_block);
}
