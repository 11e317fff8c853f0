#include "platform/core/Quaternion.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace platform {

Quaternion Quaternion::Normalize(const Quaternion& q) {
  float n = std::sqrt(Dot(q, q));
  if (n < 1e-12f) return Identity();
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  float n = Dot(q, q);
  if (n < 1e-24f) return Identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::AngleAxis(float angleDegrees, Vector3 axis) {
  float len = axis.Magnitude();
  if (len < 1e-12f) return Identity();
  Vector3 a = axis / len;
  float half = angleDegrees * Mathf::Deg2Rad * 0.5f;
  float s = Mathf::Sin(half);
  return {a.x * s, a.y * s, a.z * s, Mathf::Cos(half)};
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  // atan2 of the vector part's length keeps small turns (w near ±1) exact, where acos(w) would
  // lose most of their digits.
  float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  angleDegrees = 2.0f * Mathf::Atan2(s, q.w) * Mathf::Rad2Deg;  // 0..360
  if (s < 1e-12f) {
    axis = Vector3::Right();  // any axis: the angle is 0 or 360
  } else {
    axis = Vector3{q.x / s, q.y / s, q.z / s};
  }
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  float lf = from.Magnitude(), lt = to.Magnitude();
  if (lf < 1e-12f || lt < 1e-12f) return Identity();
  Vector3 a = from / lf, b = to / lt;
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-7f) return Identity();
  if (d <= -1.0f + 1e-7f) {
    // Opposite directions: half a turn about any axis perpendicular to a.
    Vector3 ortho = Vector3::Cross(Vector3::Right(), a);
    if (ortho.SqrMagnitude() < 1e-6f) ortho = Vector3::Cross(Vector3::Up(), a);
    ortho = ortho.Normalized();
    return {ortho.x, ortho.y, ortho.z, 0.0f};
  }
  Vector3 c = Vector3::Cross(a, b);
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

static Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  // Rotation matrix with columns r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Vector3::Cross(up.Normalized(), f);
  float rLength = r.Magnitude();
  if (rLength < 1e-7f) {
    // Up parallel to forward (or none): the up hint cannot fix the roll, take the shortest arc.
    return FromToRotation(Vector3::Forward(), f);
  }
  // Divided here rather than by Normalized(), whose cut-off would zero a valid, nearly parallel hint.
  r = r / rLength;
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  Quaternion r{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
               a.w + (sign * b.w - a.w) * t};
  return Normalize(r);
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  Quaternion qx = AngleAxis(xDeg, Vector3::Right());
  Quaternion qy = AngleAxis(yDeg, Vector3::Up());
  Quaternion qz = AngleAxis(zDeg, Vector3::Forward());
  return qy * qx * qz;
}

static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of qy * qx * qz, read from the rotation matrix: its forward column is
  // (sin yaw cos pitch, -sin pitch, cos yaw cos pitch), and the y row of its right and up columns is
  // (sin roll cos pitch, cos roll cos pitch). atan2 throughout keeps pitch accurate near ±90°,
  // where asin is ill-conditioned.
  Quaternion q = Normalize(*this);
  float fx = 2.0f * (q.x * q.z + q.w * q.y);
  float fy = 2.0f * (q.y * q.z - q.w * q.x);
  float fz = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  float ry = 2.0f * (q.x * q.y + q.w * q.z);
  float uy = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  float cosPitch = std::sqrt(fx * fx + fz * fz);
  float pitch = Mathf::Atan2(-fy, cosPitch);
  float yaw, roll;
  if (cosPitch > 1e-6f) {
    yaw = Mathf::Atan2(fx, fz);
    roll = Mathf::Atan2(ry, uy);
  } else {
    // Gimbal lock: yaw and roll turn about the same axis; fold the roll into the yaw, read from
    // the right column's x and z.
    float rx = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float rz = 2.0f * (q.x * q.z - q.w * q.y);
    yaw = Mathf::Atan2(-rz, rx);
    roll = 0.0f;
  }
  return {Wrap360(pitch * Mathf::Rad2Deg), Wrap360(yaw * Mathf::Rad2Deg), Wrap360(roll * Mathf::Rad2Deg)};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::fabs(Dot(Normalize(a), Normalize(b)));
  return 2.0f * Mathf::Acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
}

bool Quaternion::IsFinite() const {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

}  // namespace platform
