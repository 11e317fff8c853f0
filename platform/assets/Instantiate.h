#pragma once
#include <functional>
#include <string>

#include "platform/assets/Asset.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace platform {

// Builds a template's object tree into the scene. The tree is built under an inactive root, its
// "@" references and "asset:" references resolved, and only then activated (OnCreate/OnEnable in
// hierarchy order, fields already set). On any failure one error is logged, nothing stays in the
// scene and nullptr is returned. The root is active afterwards unless the template says
// "active": false.

// Under `parent`, keeping the template's local position, rotation and scale relative to it.
SceneObject* Instantiate(const Template& t, Transform& parent);
// Under `parent`, at this world position and rotation (the template's local scale is kept).
SceneObject* Instantiate(const Template& t, Vector3 worldPos, const Quaternion& worldRot, Transform& parent);
// As a root of `scene`, with the template's placement.
SceneObject* Instantiate(Scene& scene, const Template& t);
// As a root of `scene`, at this world position and rotation.
SceneObject* Instantiate(Scene& scene, const Template& t, Vector3 worldPos, const Quaternion& worldRot);

namespace detail {
// A test the root must pass before activation, e.g. "has a Level".
struct RootRequirement {
  const char* typeName = nullptr;
  std::function<bool(SceneObject&)> test;
};
struct Placement {
  Scene* scene = nullptr;        // used when parent is null
  Transform* parent = nullptr;
  bool world = false;            // place at worldPos/worldRot instead of the template's local pose
  Vector3 worldPos{};
  Quaternion worldRot{};
};
SceneObject* InstantiateWith(const Template& t, const Placement& at, const RootRequirement* need);

template <class T>
RootRequirement RequireRoot() {
  RootRequirement r;
  if constexpr (requires { T::kTypeName; }) {
    r.typeName = T::kTypeName;
  } else {
    r.typeName = typeid(T).name();
  }
  r.test = [](SceneObject& o) { return o.GetComponent<T>() != nullptr; };
  return r;
}
template <class T>
T* InstantiateAsWith(const Template& t, const Placement& at) {
  RootRequirement need = RequireRoot<T>();
  SceneObject* root = InstantiateWith(t, at, &need);
  return root ? root->GetComponent<T>() : nullptr;
}
}  // namespace detail

// As the overloads above, and the root's T; when the root has no T nothing is built (an error is
// logged) and nullptr is returned.
template <class T>
T* InstantiateAs(const Template& t, Transform& parent) {
  return detail::InstantiateAsWith<T>(t, {.parent = &parent});
}
template <class T>
T* InstantiateAs(const Template& t, Vector3 worldPos, const Quaternion& worldRot, Transform& parent) {
  return detail::InstantiateAsWith<T>(t, {.parent = &parent, .world = true, .worldPos = worldPos, .worldRot = worldRot});
}
template <class T>
T* InstantiateAs(Scene& scene, const Template& t) {
  return detail::InstantiateAsWith<T>(t, {.scene = &scene});
}
template <class T>
T* InstantiateAs(Scene& scene, const Template& t, Vector3 worldPos, const Quaternion& worldRot) {
  return detail::InstantiateAsWith<T>(t, {.scene = &scene, .world = true, .worldPos = worldPos, .worldRot = worldRot});
}

}  // namespace platform
