/*
 * Forwards a component's requests to its object and scene, and turns changes of the enabled flag
 * into scene notifications.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace platform {

// Refs share this token and outlive the component, so they read it as dead.
Component::~Component() { life_->alive = false; }

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the scene is told, because Activate tests this flag before calling OnEnable.
  enabled_ = enabled;
  if (!object_ || !object_->ActiveInHierarchy()) return;
  if (enabled) {
    object_->scene().Activate(*this);
  } else {
    // Disable leaves routines running; Deactivate is what also stops them.
    object_->scene().Disable(*this);
  }
}

void Component::StartRoutine(Routine routine) { object_->scene().StartRoutine(*this, std::move(routine)); }
void Component::StopAllRoutines() { object_->scene().StopRoutinesOf(*this); }

}  // namespace platform
