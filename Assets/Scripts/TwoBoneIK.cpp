/*
 * Copies the live state of two arm segments and two marker transforms into a TwoBoneChain, which
 * does the geometry and writes both results.
 */
#include "Assets/Scripts/TwoBoneIK.h"

#include "Assets/Scripts/TwoBoneChain.h"
#include "platform/assets/FieldVisitor.h"

void TwoBoneIK::VisitFields(platform::FieldVisitor& v) {
  v("partA", partA);
  v("partB", partB);
  v("target", target);
  v("pole", pole);
}

// All four references must be set, and both parts started, since their lengths are 0 until then.
void TwoBoneIK::Solve(platform::Quaternion& targetPartARotation, platform::Quaternion& targetPartBRotation) const {
  const platform::Transform& a = partA->transform();
  const platform::Transform& b = partB->transform();
  TwoBoneChain chain;
  chain.a = a.Position();
  chain.rotA = a.Rotation();
  chain.la = partA->Length();
  chain.b = b.Position();
  chain.rotB = b.Rotation();
  chain.upB = chain.rotB * platform::Vector3::Up();
  chain.lb = partB->Length();
  chain.target = target->Position();
  chain.pole = pole->Position();
  chain.Solve(targetPartARotation, targetPartBRotation);
}
