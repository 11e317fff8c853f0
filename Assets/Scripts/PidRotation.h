#pragma once
#include "platform/assets/FieldVisitor.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

// PID on world orientations: the error is the rotation vector (axis × radians, the short way round)
// that carries `current` onto `target`; the output is a world-space torque in the caller's use.
class PidRotation {
 public:
  PidRotation() = default;
  PidRotation(float p_, float i_, float d_) : p(p_), i(i_), d(d_) {}

  platform::Vector3 Update(const platform::Quaternion& target, const platform::Quaternion& current, float deltaTime);

  void VisitFields(platform::FieldVisitor& v) {
    v("p", p);
    v("i", i);
    v("d", d);
  }

  float p = 1;
  float i = 0.1f;
  float d = 0.2f;

  platform::Vector3 Integral() const { return _integral; }

 private:
  platform::Vector3 _integral{};
  platform::Vector3 _lastError{};
};
