#pragma once
// A float's or a double's IEEE 754 bits and back, for code that works on the representation: the
// portable maths and the tests of its exact results. std::bit_cast would do, but the browser
// build's standard library (emscripten 3.1.6) does not have it yet.
#include <cstdint>
#include <cstring>

namespace platform {

inline uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
inline float FloatFromBits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
inline uint64_t DoubleBits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}
inline double DoubleFromBits(uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

}  // namespace platform
