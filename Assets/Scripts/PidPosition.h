#pragma once
#include "platform/assets/FieldVisitor.h"
#include "platform/core/Vector3.h"

// PID on positions: turns "where it is" vs "where it should be" into a force (N, in the caller's use).
// One call per physics tick; the integral and the last error live as long as the record.
class PidPosition {
 public:
  PidPosition() = default;
  PidPosition(float p_, float i_, float d_) : p(p_), i(i_), d(d_) {}

  platform::Vector3 Update(platform::Vector3 target, platform::Vector3 current, float deltaTime);

  void VisitFields(platform::FieldVisitor& v) {
    v("p", p);
    v("i", i);
    v("d", d);
  }

  float p = 10;
  float i = 1;
  float d = 2;

  platform::Vector3 Integral() const { return _integral; }

 private:
  platform::Vector3 _integral{};
  platform::Vector3 _lastError{};
};
