#pragma once
#include "platform/core/Vector3.h"

// The PID step shared by both controllers, per component in single precision; no clamping anywhere.
inline platform::Vector3 PidStep(platform::Vector3 error, float deltaTime, float p, float i, float d,
                                 platform::Vector3& integral, platform::Vector3& lastError) {
  integral = integral + error * deltaTime;
  platform::Vector3 derivative = (error - lastError) / deltaTime;
  lastError = error;
  return error * p + integral * i + derivative * d;
}
