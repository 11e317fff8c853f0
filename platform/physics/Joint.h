#pragma once
#include <limits>
#include <memory>

#include "platform/core/Quaternion.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Component.h"

namespace platform {

class PhysicsWorld;
namespace physics_internal {
struct Access;
struct JointState;
}

// A constraint between the rigid body on this object and `connectedBody` (or the world when none
// is given). The joint is built at the next Simulate (or at once by SetConnectedBody) and holds
// the two bodies as they are placed at that moment. Collisions between the two bodies are off.
class Joint : public Component {
 public:
  Joint();
  ~Joint() override;

  Ref<RigidBody> connectedBody;  // none: held to the world
  // N: the joint breaks in a step whose constraint force reaches this; 0 breaks it in the next
  // step. A broken joint is removed from the world and its component destroyed.
  float breakForce = std::numeric_limits<float>::infinity();

  void VisitFields(FieldVisitor& v) override;

  // Connects to `body` now, capturing the present relative placement (from the transforms).
  void SetConnectedBody(Ref<RigidBody> body);
  bool IsBroken() const { return broken_; }

 protected:
  physics_internal::JointState* State() const { return state_.get(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

  // m, local: the joint's point on this object.
  virtual Vector3 LocalAnchor() const { return Vector3{}; }
  // Local orientation of the joint's axes.
  virtual Quaternion LocalAxes() const { return Quaternion::Identity(); }

 private:
  friend struct physics_internal::Access;  // the library's own sources build, step and break joints
  // Builds the constraint now if it is not built; false if it cannot be (no body, dead target).
  bool EnsureBuilt();
  // Drops the constraint; it is rebuilt at the next Simulate from the placement then.
  void Unbuild();
  void MarkBroken();

  // Bullet side, implemented by each kind in its .cpp.
  virtual void CreateConstraint(physics_internal::JointState& state) = 0;
  // Pushes editor-set fields into the constraint before a step.
  virtual void ApplySettings(physics_internal::JointState&) {}

  std::unique_ptr<physics_internal::JointState> state_;
  PhysicsWorld* world_ = nullptr;
  bool broken_ = false;
};

}  // namespace platform
