#include "platform/core/Random.h"

#include <algorithm>

namespace platform {
namespace {

uint32_t g_state[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x7F4A7C15u};

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t SplitMix(uint64_t& s) {
  uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}

}  // namespace

void Random::InitState(uint32_t seed) {
  uint64_t s = seed;
  for (auto& word : g_state) word = SplitMix(s);
  if ((g_state[0] | g_state[1] | g_state[2] | g_state[3]) == 0) g_state[0] = 1;
}

uint32_t Random::NextUInt() {
  uint32_t result = Rotl(g_state[1] * 5u, 7) * 9u;
  uint32_t t = g_state[1] << 9;
  g_state[2] ^= g_state[0];
  g_state[3] ^= g_state[1];
  g_state[1] ^= g_state[2];
  g_state[0] ^= g_state[3];
  g_state[2] ^= t;
  g_state[3] = Rotl(g_state[3], 11);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift keeps the draw one call per value (bias below 2^-32, irrelevant here).
  uint64_t r = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 so that both 0 and 1 are reachable.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
  float r = minInclusive + (maxInclusive - minInclusive) * Value();
  // The sum can round one step past the far end; both ends are promised, nothing beyond them.
  float lo = std::min(minInclusive, maxInclusive), hi = std::max(minInclusive, maxInclusive);
  return std::clamp(r, lo, hi);
}

}  // namespace platform
