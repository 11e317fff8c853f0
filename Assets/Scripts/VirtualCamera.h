#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class VirtualCameraManager;

// One viewpoint of a level: the pose of its object, a field of view and a priority. The highest
// priority among the manager's members is the view the real camera is driven to.
class VirtualCamera : public platform::Component {
 public:
  static constexpr const char* kTypeName = "VirtualCamera";

  // Editor-set fields.
  int priority = 0;           // at least 0; higher wins
  float fieldOfView = 60;     // degrees, vertical (as the real camera takes it); at least 10
  void VisitFields(platform::FieldVisitor& v) override;

  int Priority() const { return priority; }
  float FieldOfView() const { return fieldOfView; }
  // Changes the rank and re-sorts the manager's members; the view switches at the next look-up.
  void SetPriority(int newPriority);
  // Called by VirtualCameraManager::AddMember.
  void OnAddedToManager(VirtualCameraManager* manager);

 protected:
  // Leaves its manager.
  void OnDestroy() override;

 private:
  platform::Ref<VirtualCameraManager> _manager;
};
