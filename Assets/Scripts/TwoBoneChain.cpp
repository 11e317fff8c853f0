#include "Assets/Scripts/TwoBoneChain.h"

#include <cmath>

#include "platform/core/Mathf.h"

using platform::Mathf;
using platform::Quaternion;
using platform::Vector3;

Vector3 TwoBoneChain::ElbowPosition() const {
  Vector3 toTarget = target - a;
  float d = toTarget.Magnitude();
  Vector3 dir = toTarget.Normalized();
  if (d > la + lb) return a + dir * la;                                 // out of reach: point straight at it
  if (d < std::fabs(la - lb)) return a + dir * (la - (la + lb - d));    // too close: lb short of the target
  float x = (d * d + la * la - lb * lb) / (2.0f * d);
  Vector3 p = a + dir * x;
  Vector3 u = (pole - p).Normalized();
  float dd = Vector3::Dot(dir, dir);
  if (!(dd < Mathf::Epsilon)) u = u - dir * (Vector3::Dot(u, dir) / dd);
  // Just inside full reach, rounding can make la² − x² slightly negative: a straight arm.
  float h = std::sqrt(std::max(0.0f, la * la - x * x));
  return p + u.Normalized() * h;
}

Quaternion TwoBoneChain::DeltaRotation(Vector3 start, Vector3 to, Vector3 goal) {
  if ((to - goal).Magnitude() < 0.001f) return Quaternion::Identity();
  Vector3 from = (to - start).Normalized();
  Vector3 onto = (goal - start).Normalized();
  return Quaternion::FromToRotation(from, onto);
}

void TwoBoneChain::Solve(Quaternion& targetA, Quaternion& targetB) const {
  Vector3 elbow = ElbowPosition();
  Quaternion qa = DeltaRotation(a, b, elbow);
  targetA = qa * rotA;
  Vector3 tip = b + upB * lb;
  Quaternion qb = DeltaRotation(elbow, tip, target);
  targetB = qb * rotB;
}
