#include "VirtualCamera.h"

#include "VirtualCameraManager.h"
#include "platform/assets/FieldVisitor.h"

void VirtualCamera::VisitFields(platform::FieldVisitor& v) {
  v("priority", priority);
  v("fieldOfView", fieldOfView);
}

void VirtualCamera::SetPriority(int newPriority) {
  if (newPriority == priority) return;
  priority = newPriority;
  if (_manager) _manager->SortMembers();
}

void VirtualCamera::OnAddedToManager(VirtualCameraManager* manager) { _manager = manager; }

void VirtualCamera::OnDestroy() {
  if (_manager) _manager->RemoveMember(this);
}
