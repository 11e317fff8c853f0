#pragma once
#include <algorithm>
#include <cmath>

namespace platform {

// A post-processing value limited to [min, max]: every write is clamped, so the stored value is
// always in range. `overrideState` says whether the profile sets it (false: the effect's neutral
// value applies).
class ClampedFloatParameter {
 public:
  constexpr ClampedFloatParameter(float value, float min, float max, bool setsValue = false)
      : overrideState(setsValue), min_(min), max_(max), value_(std::clamp(value, min, max)) {}

  float value() const { return value_; }
  // NaN is refused (the value stays): clamping cannot order it.
  void SetValue(float v) {
    if (!std::isnan(v)) value_ = std::clamp(v, min_, max_);
  }
  float min() const { return min_; }
  float max() const { return max_; }

  bool overrideState;

 private:
  float min_, max_;
  float value_;
};

}  // namespace platform
