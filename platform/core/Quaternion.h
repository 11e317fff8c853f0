#pragma once
#include "platform/core/Vector3.h"

namespace platform {

// A unit rotation quaternion. In a * b, b applies first, then a. Angles are in degrees.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

  // Composition: (a * b) rotates by b, then by a. (Inline: every world pose walk of the scene
  // does these; the same expressions, so the same bits, as out of line.)
  constexpr Quaternion operator*(const Quaternion& b) const {
    const Quaternion& a = *this;
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Rotates a vector: v' = v + 2w(u × v) + 2u × (u × v), with u the vector part.
  constexpr Vector3 operator*(Vector3 v) const {
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  // Exact compare, no epsilon (q and -q are the same rotation but compare unequal).
  constexpr bool operator==(const Quaternion&) const = default;

  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static Quaternion Normalize(const Quaternion& q);
  static Quaternion Inverse(const Quaternion& q);

  // Rotation by angleDegrees about axis (normalised here; a zero axis gives the identity).
  static Quaternion AngleAxis(float angleDegrees, Vector3 axis);
  // The inverse of AngleAxis: angle in 0..360 degrees; a negative scalar part gives > 180.
  void ToAngleAxis(float& angleDegrees, Vector3& axis) const;
  // The shortest-arc rotation turning direction `from` onto `to`; identity if either is zero.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // The rotation whose +z is `forward` and whose +y lies as close to `up` as it can.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  // Normalised linear interpolation along the shorter arc, t clamped to 0..1.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  // Euler angles in degrees, applied z first, then x, then y (roll, pitch, yaw).
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
  // Euler angles of this rotation, each in 0..360 degrees, the inverse of Euler().
  Vector3 EulerAngles() const;
  // Angle between two rotations in degrees, 0..180.
  static float Angle(const Quaternion& a, const Quaternion& b);

  bool IsFinite() const;
};

}  // namespace platform
