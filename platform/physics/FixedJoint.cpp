/*
 * Welds the two bodies with Bullet's btFixedConstraint, using the frames Joint::EnsureBuilt has
 * captured.
 */
#include "platform/physics/FixedJoint.h"

#include "platform/physics/internal/WorldState.h"

namespace platform {

void FixedJoint::CreateConstraint(physics_internal::JointState& st) {
  st.constraint = std::make_unique<btFixedConstraint>(st.BodyA(), st.BodyB(), st.FrameA(), st.FrameB());
}

}  // namespace platform
