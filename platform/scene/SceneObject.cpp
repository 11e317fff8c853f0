#include "platform/scene/SceneObject.h"

#include "platform/scene/Scene.h"

namespace platform {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
  life_->alive = false;
  // Children first, then components, so a component's destructor still sees its object whole.
  children_.clear();
  for (auto& c : components_) c->life_->alive = false;
  components_.clear();
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (parent_ && !parent_->ActiveInHierarchy()) return;  // nothing changes below an inactive parent
  PropagateActivation();
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  scene_.Register(c);
  if (ActiveInHierarchy()) scene_.Activate(c);
  return c;
}

void SceneObject::PropagateActivation() {
  bool active = ActiveInHierarchy();
  // Index loops: a hook may add components or children while we walk.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (active) {
      scene_.Activate(c);
    } else {
      scene_.Deactivate(c);
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    SceneObject& child = *children_[i];
    if (child.activeSelf_) child.PropagateActivation();
  }
}

SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* node = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const SceneObject* next = nullptr;
    for (const auto& child : node->children_)
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    node = next;
  }
  return const_cast<SceneObject*>(node);
}

}  // namespace platform
