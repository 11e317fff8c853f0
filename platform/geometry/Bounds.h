#pragma once

#include "platform/core/Vector3.h"

namespace platform {

// An axis-aligned box: centre and half-size (extents).
struct Bounds {
  Vector3 center{};
  Vector3 extents{};
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.0f; }
};

}  // namespace platform
