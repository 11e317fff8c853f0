#pragma once
#include <memory>

#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Ref.h"

namespace platform {

class SceneObject;

// Placement of a scene object: local position, rotation and scale relative to its parent.
// World values are computed on demand by walking up the parents (hierarchies here are shallow).
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }
  const std::shared_ptr<LifeToken>& Life() const;

  Transform* Parent() const;
  // Moves this object under `parent` (nullptr: a root). With worldPositionStays the world pose is
  // kept, otherwise the local values are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const;
  Transform& GetChild(int index) const;

  Vector3 LocalPosition() const { return localPosition_; }
  Quaternion LocalRotation() const { return localRotation_; }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  void SetLocalRotation(const Quaternion& q) { localRotation_ = q; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }

  Vector3 Position() const;
  Quaternion Rotation() const;
  Vector3 LossyScale() const;
  void SetPosition(Vector3 world);
  void SetRotation(const Quaternion& world);
  void SetPositionAndRotation(Vector3 world, const Quaternion& rotation);

  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }
  Matrix4x4 LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

 private:
  SceneObject& owner_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
};

}  // namespace platform
