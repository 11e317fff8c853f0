#pragma once
#include <cstdint>

namespace platform {

// The one shared, seedable generator of the game (xoshiro128**): the same seed gives the same
// sequence on every machine, so a headless run with a seed repeats exactly.
class Random {
 public:
  static void InitState(uint32_t seed);
  // Integer in min..max-1; min when max <= min.
  static int Range(int minInclusive, int maxExclusive);
  // Float in min..max, both ends included.
  static float Range(float minInclusive, float maxInclusive);
  // Float in 0..1, both ends included.
  static float Value();
  static uint32_t NextUInt();
};

}  // namespace platform
