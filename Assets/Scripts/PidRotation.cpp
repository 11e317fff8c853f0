#include "Assets/Scripts/PidRotation.h"

#include "Assets/Scripts/PidStep.h"
#include "platform/core/Mathf.h"

using platform::Mathf;
using platform::Quaternion;
using platform::Vector3;

Vector3 PidRotation::Update(const Quaternion& target, const Quaternion& current, float deltaTime) {
  Quaternion q = target * Quaternion::Inverse(current);
  float angle = 0;
  Vector3 axis;
  q.ToAngleAxis(angle, axis);
  // A quaternion written the long way (negative scalar part) becomes the short turn the other way.
  if (angle > 180.0f) angle -= 360.0f;
  axis = axis.Normalized();
  Vector3 error = axis * (angle * Mathf::Deg2Rad);
  return PidStep(error, deltaTime, p, i, d, _integral, _lastError);
}
