#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace platform {

// A per-scene service (physics world, pointer event system, ...) created at first use by
// Scene::Extension<T>(), destroyed after the scene's objects.
class SceneExtension {
 public:
  virtual ~SceneExtension() = default;
};

// The scene: owns the root objects, runs the component hooks and routines in the player loop's
// order, and performs deferred destruction at the end of the frame.
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // A new, active object under `parent` (nullptr: a root), at local identity.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Deferred: the object (with its children) or component goes at the end of the frame.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // At once, no hooks: discards a half-built object that never ran OnCreate (failed loads).
  void DiscardImmediate(SceneObject& object);

  int RootCount() const { return static_cast<int>(roots_.size()); }
  SceneObject& Root(int index) const { return *roots_[static_cast<size_t>(index)]; }

  // Whole-scene look-ups: components on active objects, in creation order. Like every look-up,
  // they still see an object whose destruction is pending until the end of the frame. Each type's
  // components are listed once and the list is kept until a component is added or destroyed, so a
  // look-up repeated every frame neither allocates nor tests the type of every component.
  template <class T>
  T* FindObjectOfType() const {
    for (const auto& [c, t] : ComponentsOfType<T>())
      if (c->object().ActiveInHierarchy()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    ForEachObjectOfType<T>([&out](T& t) { out.push_back(&t); });
    return out;
  }
  // The same components as FindObjectsOfType, handed to `fn` one by one without building a list
  // (per-frame scans). `fn` must not create or destroy components.
  template <class T, class Fn>
  void ForEachObjectOfType(Fn&& fn) const {
    for (const auto& [c, t] : ComponentsOfType<T>())
      if (c->object().ActiveInHierarchy()) fn(*t);
  }

  // Changes whenever a component is added to or destroyed in the scene: what a look-up on an
  // object found stays what it would find until this changes.
  uint64_t ComponentGeneration() const { return componentGeneration_; }

  template <class T>
  T& Extension() {
    const size_t id = ExtensionId<T>();
    if (extensions_.size() <= id) extensions_.resize(id + 1);
    if (!extensions_[id]) extensions_[id] = std::make_unique<T>(*this);
    return static_cast<T&>(*extensions_[id]);
  }
  template <class T>
  T* FindExtension() const {
    const size_t id = ExtensionId<T>();
    return id < extensions_.size() ? static_cast<T*>(extensions_[id].get()) : nullptr;
  }

  // Player loop passes, called by the application in this order each frame.
  void RunPendingStarts();
  void PhysicsTick();
  void FrameTick();
  void ResumeRoutines();
  void LateFrame();
  void EndOfFrame();

  int LiveRoutineCount() const;

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  static size_t NextExtensionId();
  static size_t NextTypeListId();

  // Every component (on any object) that is a T, in creation order, with its T pointer; rebuilt
  // when the component set has changed since it was made.
  struct TypeListBase {
    virtual ~TypeListBase() = default;
    uint64_t generation = 0;
  };
  template <class T>
  struct TypeList : TypeListBase {
    std::vector<std::pair<Component*, T*>> items;
  };
  template <class T>
  const std::vector<std::pair<Component*, T*>>& ComponentsOfType() const {
    static const size_t id = NextTypeListId();
    if (typeLists_.size() <= id) typeLists_.resize(id + 1);
    if (!typeLists_[id]) typeLists_[id] = std::make_unique<TypeList<T>>();
    auto& list = static_cast<TypeList<T>&>(*typeLists_[id]);
    if (list.generation != componentGeneration_) {
      list.items.clear();
      for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c)) list.items.emplace_back(c, t);
      list.generation = componentGeneration_;
    }
    return list.items;
  }
  // One id per extension type, shared by Extension<T> and FindExtension<T>.
  template <class T>
  static size_t ExtensionId() {
    static const size_t id = NextExtensionId();
    return id;
  }
  void Register(Component& c);
  // Hook delivery for a component whose object became active / it got enabled.
  void Activate(Component& c);
  // The component stopped being enabled (its routines go on).
  void Disable(Component& c);
  // Its object left the active hierarchy: disabled, and its routines end.
  void Deactivate(Component& c);
  void QueueStart(Component& c);
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutinesOf(const Component& owner);
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& component);
  void ForgetComponent(Component& c);
  template <class Fn>
  void ForEachTicking(Fn fn);
  // Resumes the routine in routines_[index] once; ends it if it finished or was stopped meanwhile.
  void StepRoutine(size_t index);
  // Whether routines_[index]'s wait is over; a wait condition that throws ends the routine.
  bool RoutineReady(size_t index);
  void EndRoutine(size_t index);
  void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out);

  struct RoutineSlot {
    const Component* owner;
    Routine::Handle handle;  // none once ended; the slot is dropped at the end of the routine pass
    bool running = false;        // executing now (possibly with other routines nested inside)
    bool stopRequested = false;  // ended while running: destroyed once it has suspended
  };
  struct PendingObject {
    SceneObject* object;
    std::shared_ptr<const LifeToken> life;
  };
  struct PendingComponent {
    Component* component;
    std::shared_ptr<const LifeToken> life;
  };

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Component*> components_;  // creation order; nulled on destroy, compacted at end of frame
  std::vector<Component*> pendingStarts_;
  std::vector<RoutineSlot> routines_;
  std::vector<PendingObject> destroyObjects_;
  std::vector<PendingComponent> destroyComponents_;
  std::vector<PendingObject> destroyingObjects_;        // the batch EndOfFrame is destroying
  std::vector<PendingComponent> destroyingComponents_;
  std::vector<SceneObject*> subtreeScratch_;             // storage for DestroyNow's walk
  int routinesRunning_ = 0;  // nesting depth of routine steps; slots are compacted only at 0
  std::vector<std::unique_ptr<SceneExtension>> extensions_;
  mutable std::vector<std::unique_ptr<TypeListBase>> typeLists_;  // by NextTypeListId
  uint64_t componentGeneration_ = 1;  // bumped whenever a component is added or forgotten
  bool componentsDirty_ = false;
};

}  // namespace platform
