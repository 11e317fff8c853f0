#pragma once
#include <vector>

#include "Assets/Scripts/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Level;

// Drives the one real camera to the highest-priority virtual camera of the current level: it
// snaps at a level load and blends exponentially from the previous view after each switch.
// Lives in the root object's hierarchy; Main restarts it at every level load.
class VirtualCameraManager : public platform::Component {
 public:
  static constexpr const char* kTypeName = "VirtualCameraManager";

  // The blend setting, part of the level table.
  struct Setting {
    float blendFactor = 1;  // rate of the exponential blend, per second, at least 0 (usually 1-5)
    float BlendFactor() const { return blendFactor; }
    void VisitFields(platform::FieldVisitor& v);
  };

  // Replaces the members by the level's virtual cameras (its object and active descendants, depth
  // first); the next update snaps to the highest.
  void ManualStart(platform::Camera* mainCamera, Level* level, const Setting& setting);
  // Every frame tick while a level is active, after the level's own update.
  void ManualUpdate(float deltaTime);

  // The first member (highest priority), or nullptr; records a switch when it changed.
  VirtualCamera* GetActiveCamera();
  void Blend();
  void BlendInstantly();

  void AddMember(VirtualCamera* camera);
  void RemoveMember(VirtualCamera* camera);
  // Highest priority first; equal priorities keep the order they were found in.
  void SortMembers();

  // Read access for tests and tools.
  const std::vector<platform::Ref<VirtualCamera>>& Members() const { return _cameras; }
  VirtualCamera* PreviousCamera() const { return _previousCamera.Get(); }
  float BlendTime() const { return _blendTime; }

 private:
  platform::Ref<platform::Camera> _mainCamera;
  Setting _setting;
  std::vector<platform::Ref<VirtualCamera>> _cameras;
  platform::Ref<VirtualCamera> _previousCamera;
  platform::Ref<VirtualCamera> _currentActiveCamera;
  float _blendTime = 0;
};
