/*
 * Holds a camera's rank and view angle, and keeps its manager's sorted list in step with them.
 */
#include "Assets/Scripts/VirtualCamera.h"

#include <limits>

#include "Assets/Scripts/VirtualCameraManager.h"
#include "platform/assets/FieldVisitor.h"

void VirtualCamera::VisitFields(platform::FieldVisitor& v) {
  v("priority", priority, 0, std::numeric_limits<int>::max());
  v("fieldOfView", fieldOfView, 10.0f, 179.0f);  // a projection needs less than 180
}

void VirtualCamera::SetPriority(int newPriority) {
  if (newPriority == priority) return;
  priority = newPriority;
  // The new value is stored first because the sort reads it back; without a manager it simply
  // waits.
  if (_manager) _manager->SortMembers();
}

void VirtualCamera::OnAddedToManager(VirtualCameraManager* manager) { _manager = manager; }

void VirtualCamera::OnDestroy() {
  if (_manager) _manager->RemoveMember(this);
}
