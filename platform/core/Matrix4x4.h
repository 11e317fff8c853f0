#pragma once
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace platform {

// A 4x4 float matrix, column-major (m[col * 4 + row]), acting on column vectors.
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 Scale(Vector3 s);
  // Translation * Rotation * Scale: scale applies first.
  static Matrix4x4 TRS(Vector3 t, const Quaternion& r, Vector3 s);

  float& operator()(int row, int col) { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return m[col * 4 + row]; }
  Matrix4x4 operator*(const Matrix4x4& b) const;
  bool operator==(const Matrix4x4&) const = default;

  Vector3 MultiplyPoint(Vector3 p) const;   // with translation and perspective divide
  Vector3 MultiplyVector(Vector3 v) const;  // rotation and scale only
  Matrix4x4 Inverse() const;                // general inverse; identity if singular
  Matrix4x4 Transposed() const;
};

}  // namespace platform
