/*
 * Works out a window's start size with one scale for both sides.
 */
#include "platform/app/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace platform {

WindowSize FitWindow(WindowSize wanted, WindowSize usable) {
  if (wanted.width <= 0 || wanted.height <= 0 || usable.width <= 0 || usable.height <= 0) return wanted;
  constexpr double kShare = 0.9;
  // A wanted 540 × 960 in a usable 1920 × 1040 gives 0.9 · 1040 / 960 = 0.975, so the width 526.5
  // floors to 526.
  const double scale = std::min({1.0, kShare * usable.width / wanted.width, kShare * usable.height / wanted.height});
  if (scale >= 1.0) return wanted;
  return {std::max(1, static_cast<int>(std::floor(wanted.width * scale))),
          std::max(1, static_cast<int>(std::floor(wanted.height * scale)))};
}

}  // namespace platform
