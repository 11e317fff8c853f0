#pragma once
#include "Assets/Scripts/RagdollPart.h"
#include "platform/core/Quaternion.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

// Analytic two-segment solver for one arm: the world orientations that bring the far end of
// partB (forearm) onto `target`, bending the elbow towards `pole`. Moves nothing; reads the
// segments' lengths, positions, up axes and rotations at every call.
class TwoBoneIK : public platform::Component {
 public:
  static constexpr const char* kTypeName = "TwoBoneIK";

  void VisitFields(platform::FieldVisitor& v) override;

  // Writes the wanted world rotation of partA, then of partB.
  void Solve(platform::Quaternion& targetPartARotation, platform::Quaternion& targetPartBRotation) const;

  platform::Ref<RagdollPart> partA;         // upper arm; its origin is the shoulder
  platform::Ref<RagdollPart> partB;         // forearm; its origin is the elbow
  platform::Ref<platform::Transform> target;  // where partB's far end should be
  platform::Ref<platform::Transform> pole;    // the elbow bends towards this side
};
