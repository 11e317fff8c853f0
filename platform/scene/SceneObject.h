#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace platform {

class Scene;

// A node of the scene: a name, an active flag, a transform, components and children.
// Its parent (or the scene, for a root) owns it; it owns its components and children.
class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return scene_; }
  const std::shared_ptr<LifeToken>& Life() const { return life_; }

  bool ActiveSelf() const { return activeSelf_; }
  // This object and every parent active. Kept up to date as flags and parents change (every
  // tick asks it of every component's object).
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // True from Destroy() until the end of the frame frees it.
  bool IsDestroyPending() const { return destroyPending_; }

  SceneObject* Parent() const { return parent_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  SceneObject& Child(int index) const { return *children_[static_cast<size_t>(index)]; }

  // Adds a component at run time. On an active object it gets OnCreate and OnEnable at once.
  Component& AddComponent(std::unique_ptr<Component> component);
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  Component& ComponentAt(int index) const { return *components_[static_cast<size_t>(index)]; }

  // First component of kind T on this object (enabled or not). Look-ups still see objects and
  // components whose destruction is pending until the end of the frame.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // First T on this object or its descendants, depth first in hierarchy order; with
  // includeInactive false, inactive objects (and everything below them) are skipped.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    return FindInSubtree<T>(includeInactive);
  }
  // Every T on this object and its descendants, depth first in hierarchy order.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    CollectInSubtree<T>(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // First T on this object or its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // The first descendant with this name on a "/"-separated path below this object, or nullptr.
  SceneObject* Find(std::string_view path) const;

 private:
  friend class Scene;
  friend class Transform;

  template <class T>
  T* FindInSubtree(bool includeInactive) const {
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
      if (!includeInactive && !child->activeSelf_) continue;
      if (T* t = child->FindInSubtree<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void CollectInSubtree(std::vector<T*>& out, bool includeInactive) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& child : children_) {
      if (!includeInactive && !child->activeSelf_) continue;
      child->CollectInSubtree<T>(out, includeInactive);
    }
  }

  // Delivers created/enabled/disabled hooks after the subtree's active state changed.
  void PropagateActivation();
  // Sets activeInHierarchy_ of this object and its subtree from the flags and parents as they are
  // now; called wherever an active flag or a parent changes, before any hook can ask.
  void RefreshActiveInHierarchy();

  Scene& scene_;
  std::string name_;
  Transform transform_;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // activeSelf_ here and above, refreshed by RefreshActiveInHierarchy
  bool destroyPending_ = false;
  bool dying_ = false;  // inside the end-of-frame destroy of its subtree: hooks running, freed next
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<SceneObject>> children_;
};

template <class T>
T* Component::GetComponent() const {
  return object().GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren() const {
  return object().GetComponentInChildren<T>();
}

}  // namespace platform
