#pragma once
// Tolerant compares for the math tests: vectors by component, rotations by the angle between them
// (so q and -q count as the same rotation).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace platform {

inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

inline ::testing::AssertionResult VecNear(Vector3 actual, Vector3 expected, float tol) {
  if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
      std::fabs(actual.z - expected.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}

inline ::testing::AssertionResult IsUnit(const Quaternion& q, float tol = 1e-5f) {
  float n = std::sqrt(Quaternion::Dot(q, q));
  if (std::fabs(n - 1.0f) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << q << " has length " << n;
}

// Same rotation within tolDeg degrees, whatever the sign of the quaternions. In double, and by
// atan2 rather than acos, so that equal inputs read 0 and not the acos rounding floor.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float tolDeg) {
  const double a[4] = {actual.x, actual.y, actual.z, actual.w};
  const double e[4] = {expected.x, expected.y, expected.z, expected.w};
  double na = 0, ne = 0, dot = 0;
  for (int i = 0; i < 4; ++i) {
    na += a[i] * a[i];
    ne += e[i] * e[i];
    dot += a[i] * e[i];
  }
  na = std::sqrt(na);
  ne = std::sqrt(ne);
  const double sign = dot < 0 ? -1.0 : 1.0;
  double diff = 0, sum = 0;
  for (int i = 0; i < 4; ++i) {
    double u = a[i] / na, v = sign * e[i] / ne;
    diff += (u - v) * (u - v);
    sum += (u + v) * (u + v);
  }
  double angle = 4.0 * std::atan2(std::sqrt(diff), std::sqrt(sum)) * 180.0 / 3.14159265358979;
  if (angle <= tolDeg) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " differs from " << expected << " by " << angle << " deg";
}

}  // namespace platform
