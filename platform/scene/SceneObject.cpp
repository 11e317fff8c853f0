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

void SceneObject::RefreshActiveInHierarchy() {
  activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  for (const auto& child : children_) child->RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
  if (parent_ && !parent_->ActiveInHierarchy()) return;  // nothing changes below an inactive parent
  PropagateActivation();
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  // Added by a hook of an object being destroyed: it goes with it, without hooks of its own.
  if (dying_) c.destroyPending_ = true;
  components_.push_back(std::move(component));
  scene_.Register(c);
  if (ActiveInHierarchy()) scene_.Activate(c);
  return c;
}

void SceneObject::PropagateActivation() {
  const bool active = ActiveInHierarchy();
  // A hook may add components, or move, add or discard children while we walk. Components are
  // only ever appended during the walk, so an index loop sees them all; the children are walked
  // from a snapshot, so that one moving away cannot make us skip its sibling.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (active) {
      scene_.Activate(c);
    } else {
      scene_.Deactivate(c);
    }
    if (ActiveInHierarchy() != active) return;  // a hook flipped us: that call delivered the rest
  }
  std::vector<std::pair<SceneObject*, std::shared_ptr<const LifeToken>>> children;
  children.reserve(children_.size());
  for (const auto& child : children_) children.emplace_back(child.get(), child->life_);
  for (const auto& [child, life] : children) {
    if (!life->alive || child->parent_ != this || !child->activeSelf_) continue;
    child->PropagateActivation();
    if (ActiveInHierarchy() != active) return;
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
