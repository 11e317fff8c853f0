#pragma once
#include <memory>
#include <string>

#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"

namespace platform {

class FieldVisitor;  // platform/assets/FieldVisitor.h
class Scene;
class SceneObject;
class Transform;

// A behaviour attached to a scene object. The scene calls the hooks below in the player loop's
// order; a hook that throws is logged and the loop goes on.
class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  const std::shared_ptr<LifeToken>& Life() const { return life_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Editor-set fields, listed once: v("hp", hp). Drives template loading, defaults and dumps.
  virtual void VisitFields(FieldVisitor&) {}

  // Starts a stepped routine owned by this component; its first step runs inside this call.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren() const;

 protected:
  virtual void OnCreate() {}       // once, when first on an active object (fields already set)
  virtual void OnEnable() {}       // each time it becomes active and enabled
  virtual void OnDisable() {}      // each time it stops being active and enabled
  virtual void OnStart() {}        // once, before its first physics or frame tick
  virtual void OnFrame() {}        // every frame (frame tick)
  virtual void OnPhysicsTick() {}  // every fixed physics step
  virtual void OnLateFrame() {}    // every frame, after routines
  virtual void OnDestroy() {}      // once, when destroyed (only if OnCreate ran)

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* object_ = nullptr;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledNotified_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool destroyPending_ = false;
};

}  // namespace platform
