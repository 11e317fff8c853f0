#pragma once
#include "platform/physics/Joint.h"

namespace platform {

// Welds this object's rigid body to `connectedBody` in the relative placement they have when the
// joint is built (SetConnectedBody builds it at once). Usually added at run time:
//   auto& j = katana.AddComponent<FixedJoint>(); j.SetConnectedBody(forearm.RigidBody);
class FixedJoint : public Joint {
 public:
  static constexpr const char* kTypeName = "FixedJoint";

 private:
  void CreateConstraint(physics_internal::JointState& state) override;
};

}  // namespace platform
