/*
 * Averages game frame intervals in windows of kWindow and lowers the factor that PixelRatio()
 * applies to the capped device ratio.
 */
#include "platform/app/RenderScale.h"

#include <algorithm>

namespace platform {

double RenderScale::PixelRatio(double devicePixelRatio) const {
  const double floor = std::min(devicePixelRatio, kMinPixelRatio);
  return std::max(floor, std::min(devicePixelRatio, kMaxPixelRatio) * factor_);
}

bool RenderScale::Frame(double seconds, double period) {
  if (!(seconds > 0) || seconds >= kGapSeconds) return false;
  if (frames_ < 0) {
    ++frames_;
    return false;
  }
  sum_ += seconds;
  if (++frames_ < kWindow) return false;
  const double mean = sum_ / frames_;
  frames_ = 0;
  sum_ = 0;
  const double lowest = kMinPixelRatio / kMaxPixelRatio;
  // The lowest factor is 1.0 / 2.0 = 0.5, so lowering goes 1, 0.8, 0.64, 0.512, 0.5 and stops.
  if (mean <= kSlow * period || factor_ <= lowest) return false;
  factor_ = std::max(lowest, factor_ * kStep);
  return true;
}

}  // namespace platform
