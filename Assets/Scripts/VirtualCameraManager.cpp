#include "Assets/Scripts/VirtualCameraManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Assets/Scripts/Level.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/scene/SceneObject.h"

using platform::Mathf;

// A negative rate would hold the camera on the level's start view for the whole level; any positive
// rate is a blend, however quick.
void VirtualCameraManager::Setting::VisitFields(platform::FieldVisitor& v) {
  v("blendFactor", blendFactor, 0.0f, std::numeric_limits<float>::max());
}

void VirtualCameraManager::ManualStart(platform::Camera* mainCamera, Level* level, const Setting& setting) {
  _mainCamera = mainCamera;
  _setting = setting;
  _cameras.clear();
  if (level)
    for (VirtualCamera* camera : level->object().GetComponentsInChildren<VirtualCamera>()) AddMember(camera);
  SortMembers();
  VirtualCamera* active = GetActiveCamera();
  _blendTime = 0;
  _previousCamera = active;
  _currentActiveCamera = active;
}

void VirtualCameraManager::ManualUpdate(float deltaTime) {
  _currentActiveCamera = GetActiveCamera();
  if (!_previousCamera || _currentActiveCamera == _previousCamera.Get()) {
    BlendInstantly();
  } else {
    _blendTime += deltaTime;
    Blend();
  }
}

VirtualCamera* VirtualCameraManager::GetActiveCamera() {
  VirtualCamera* first = nullptr;
  for (const auto& c : _cameras)
    if (c) {  // a member destroyed this frame leaves at the end of the frame
      first = c.Get();
      break;
    }
  if (first != _currentActiveCamera.Get()) {
    _blendTime = 0;
    _previousCamera = _currentActiveCamera;
    _currentActiveCamera = first;
  }
  return first;
}

void VirtualCameraManager::BlendInstantly() {
  VirtualCamera* target = _currentActiveCamera.Get();
  if (!target || !_mainCamera) return;  // no viewpoint: the real camera stays where it is
  platform::Transform& cam = _mainCamera->transform();
  cam.SetPosition(target->transform().Position());
  cam.SetRotation(target->transform().Rotation());
  _mainCamera->fieldOfView = target->FieldOfView();
}

void VirtualCameraManager::Blend() {
  VirtualCamera* from = _previousCamera.Get();
  VirtualCamera* to = _currentActiveCamera.Get();
  if (!_mainCamera || !to) return;
  if (!from) {
    BlendInstantly();
    return;
  }
  const float t = 1.0f - platform::Mathf::Exp(-(_blendTime * _setting.BlendFactor()));
  const float tc = Mathf::Clamp01(t);
  const platform::Vector3 p = from->transform().Position(), c = to->transform().Position();
  const platform::Quaternion r = from->transform().Rotation(), q = to->transform().Rotation();
  const float f = from->FieldOfView(), g = to->FieldOfView();
  platform::Transform& cam = _mainCamera->transform();
  cam.SetPosition(p + (c - p) * tc);
  cam.SetRotation(platform::Quaternion::Lerp(r, q, t));
  _mainCamera->fieldOfView = f + tc * (g - f);
}

void VirtualCameraManager::AddMember(VirtualCamera* camera) {
  if (!camera) return;
  if (std::any_of(_cameras.begin(), _cameras.end(), [camera](const auto& c) { return c.Raw() == camera; })) return;
  _cameras.emplace_back(camera);
  camera->OnAddedToManager(this);
}

void VirtualCameraManager::RemoveMember(VirtualCamera* camera) {
  auto it = std::find_if(_cameras.begin(), _cameras.end(), [camera](const auto& c) { return c.Raw() == camera; });
  if (it != _cameras.end()) _cameras.erase(it);
}

void VirtualCameraManager::SortMembers() {
  // Stable, so equal priorities keep the order they were found in: an insertion sort, which for a
  // handful of cameras needs no buffer from the heap (std::stable_sort takes one every call).
  const auto priority = [](const platform::Ref<VirtualCamera>& c) { return c ? c->Priority() : INT32_MIN; };
  for (size_t i = 1; i < _cameras.size(); ++i) {
    platform::Ref<VirtualCamera> camera = std::move(_cameras[i]);
    const int p = priority(camera);
    size_t j = i;
    for (; j > 0 && priority(_cameras[j - 1]) < p; --j) _cameras[j] = std::move(_cameras[j - 1]);
    _cameras[j] = std::move(camera);
  }
}
