/*
 * Derives world placement from the local values stored along the parent chain and turns world
 * values back into local ones. Nothing is cached, so a change to an ancestor shows in the next
 * read, and each read costs one step per ancestor. Setters convert through the parent's world
 * placement, which ties them to the parent at the time of the call. SetParent builds on both
 * directions: it reads the world pose, moves ownership between child lists, restores the pose and
 * then delivers activation hooks.
 */
#include "platform/scene/Transform.h"

#include "platform/core/Log.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace platform {

const std::shared_ptr<LifeToken>& Transform::Life() const { return owner_.Life(); }

Transform* Transform::Parent() const { return owner_.parent_ ? &owner_.parent_->transform_ : nullptr; }

int Transform::ChildCount() const { return owner_.ChildCount(); }
Transform& Transform::GetChild(int index) const { return owner_.Child(index).transform(); }

Vector3 Transform::Position() const {
  Vector3 p = localPosition_;
  for (const SceneObject* o = owner_.parent_; o; o = o->parent_) {
    const Transform& t = o->transform_;
    // Scale, then rotate, then translate, one level at a time: local x 1 under an unrotated parent
    // with scale 2 at x 10 gives 1 * 2 + 10 = 12.
    p = t.localRotation_ * Vector3::Scale(t.localScale_, p) + t.localPosition_;
  }
  return p;
}

Quaternion Transform::Rotation() const {
  Quaternion q = localRotation_;
  for (const SceneObject* o = owner_.parent_; o; o = o->parent_) q = o->transform_.localRotation_ * q;
  return q;
}

Vector3 Transform::LossyScale() const {
  Vector3 s = localScale_;
  // Multiplies per axis and ignores rotation, so a rotated child under a non-uniformly scaled
  // parent gets only an approximation.
  for (const SceneObject* o = owner_.parent_; o; o = o->parent_) s = Vector3::Scale(o->transform_.localScale_, s);
  return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
  for (const SceneObject* o = owner_.parent_; o; o = o->parent_) {
    const Transform& t = o->transform_;
    p = t.localRotation_ * Vector3::Scale(t.localScale_, p) + t.localPosition_;
  }
  return p;
}

static Vector3 SafeInverseScale(Vector3 s) {
  // A zero axis maps to 0 instead of infinity: (2, 0, 4) gives (0.5, 0, 0.25).
  return {s.x != 0 ? 1.0f / s.x : 0.0f, s.y != 0 ? 1.0f / s.y : 0.0f, s.z != 0 ? 1.0f / s.z : 0.0f};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // The recursion reaches the root first, then each level undoes translation, rotation and scale,
  // the reverse of TransformPoint.
  Vector3 p = owner_.parent_ ? owner_.parent_->transform_.InverseTransformPoint(world) : world;
  return Vector3::Scale(SafeInverseScale(localScale_), Quaternion::Inverse(localRotation_) * (p - localPosition_));
}

void Transform::SetPosition(Vector3 world) {
  localPosition_ = owner_.parent_ ? owner_.parent_->transform_.InverseTransformPoint(world) : world;
}

void Transform::SetRotation(const Quaternion& world) {
  // World is parent * local, so the parent's inverse must multiply from the left.
  localRotation_ = owner_.parent_ ? Quaternion::Inverse(owner_.parent_->transform_.Rotation()) * world : world;
}

void Transform::SetPositionAndRotation(Vector3 world, const Quaternion& rotation) {
  SetPosition(world);
  SetRotation(rotation);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
  Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  for (const SceneObject* o = owner_.parent_; o; o = o->parent_) {
    const Transform& t = o->transform_;
    m = Matrix4x4::TRS(t.localPosition_, t.localRotation_, t.localScale_) * m;
  }
  return m;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  SceneObject* newParent = parent ? &parent->owner_ : nullptr;
  if (newParent == owner_.parent_) return;
  // Starts at the new parent itself, so parenting an object to itself is refused too.
  for (SceneObject* o = newParent; o; o = o->parent_)
    if (o == &owner_) return;  // would make a cycle
  if (owner_.dying_ || (newParent && newParent->dying_)) {
    // Out of a subtree whose hooks have run it would live on unregistered; into one, it would be
    // freed without its own.
    Log::Error("SetParent of \"" + owner_.Name() + "\" refused: it or its new parent is being destroyed");
    return;
  }

  // Must be read before parent_ changes, as these walk the current chain.
  Vector3 worldPos = Position();
  Quaternion worldRot = Rotation();
  Vector3 worldScale = LossyScale();

  Scene& scene = owner_.scene_;
  auto& oldList = owner_.parent_ ? owner_.parent_->children_ : scene.roots_;
  std::unique_ptr<SceneObject> self;
  for (auto it = oldList.begin(); it != oldList.end(); ++it)
    if (it->get() == &owner_) {
      // Take ownership before erasing, or the erase would destroy this object.
      self = std::move(*it);
      oldList.erase(it);
      break;
    }
  auto& newList = newParent ? newParent->children_ : scene.roots_;
  newList.push_back(std::move(self));
  owner_.parent_ = newParent;
  owner_.RefreshActiveInHierarchy();

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = newParent ? newParent->transform_.LossyScale() : Vector3::One();
    // World scale 6 under a parent scale of 2 gives local 3.
    localScale_ = Vector3::Scale(worldScale, SafeInverseScale(ps));
  }
  // Last, so that hooks see the final parent and pose.
  owner_.PropagateActivation();
}

}  // namespace platform
