/*
 * Projects onto an axis of arbitrary length and interpolates between two points, guarding the
 * inputs first.
 */
#include "platform/core/Vector3.h"

#include "platform/core/Mathf.h"

namespace platform {

Vector3 Vector3::Project(Vector3 v, Vector3 n) {
  float nn = Dot(n, n);
  if (nn < Mathf::Epsilon) return {};
  // Dividing by the squared length cancels both factors of n's length.
  return n * (Dot(v, n) / nn);
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace platform
