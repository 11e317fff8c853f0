#include "platform/app/FramePacer.h"

#include <algorithm>

namespace platform {

bool FramePacer::Offer(double now, double period) {
  if (!started_) {
    started_ = true;
    lastOffer_ = lastRun_ = now;
    pace_ = 0;  // unknown until the second offer
    due_ = now + period;
    return true;
  }
  const double gap = now - lastOffer_;
  lastOffer_ = now;
  if (gap > 0 && gap < 4 * period) pace_ = pace_ > 0 ? pace_ + kSmoothing * (gap - pace_) : gap;
  if (pace_ >= kNearTarget * period) {
    due_ = now + period;
    lastRun_ = now;
    return true;
  }
  if (now < due_ - kEarly * period || now - lastRun_ < kMinGap * period) return false;
  lastRun_ = now;
  // Late frames re-anchor the due time instead of queueing catch-up frames.
  due_ = std::max(due_ + period, now + kEarly * period);
  return true;
}

}  // namespace platform
