#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace platform {

class Mesh;
class PhysicsWorld;
class RigidBody;
namespace physics_internal {
struct Access;
struct StaticState;
}

// The largest radius or height a collider's data may give, in metres.
inline constexpr float kMaxColliderSize = 10000;

// What a collider asks the physics world to build, in the collider object's local space (before
// its scale, which is applied by the world).
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh, None };
  Kind kind = Kind::None;
  Vector3 center{};      // m, local
  Vector3 size{};        // m, box edge lengths
  float radius = 0;      // m, sphere and capsule
  float height = 0;      // m, capsule end to end (caps included), along local y
  const Mesh* mesh = nullptr;
  float margin = 0;      // m, collision margin of a convex hull
};

// A collision shape on a scene object. It belongs to the nearest rigid body on its object or its
// ancestors; without one it is static (it never moves by itself, but follows its transform when
// code moves it).
class Collider : public Component {
 public:
  static constexpr const char* kTypeName = "Collider";
  Collider();
  ~Collider() override;

  Vector3 center{};         // m, local: where the shape is centred on the object
  float friction = 0.5f;    // of a static collider (a body's colliders use the body's)
  float restitution = 0;    // of a static collider

  void VisitFields(FieldVisitor& v) override;

  virtual ColliderShape Shape() const = 0;

  // The rigid body this collider belongs to, or nullptr when it is static.
  RigidBody* AttachedRigidBody() const;
  // Call after changing fields by code: the shape is rebuilt at the next Simulate.
  void MarkDirty();
  // Bumped by MarkDirty and by changes the collider sees itself (a new mesh).
  virtual uint32_t Revision() const { return revision_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct physics_internal::Access;  // the library's own sources build the static part
  std::unique_ptr<physics_internal::StaticState> static_;
  PhysicsWorld* world_ = nullptr;
  uint32_t revision_ = 0;
};

}  // namespace platform
