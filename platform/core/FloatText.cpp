#include "platform/core/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace platform {

double detail::ShortestDecimalSearch(float f) {
  if (!std::isfinite(f)) return f;
  const auto d = static_cast<double>(f);
  // The fewest significant digits that read back as `f` (9 always do). The correctly rounded
  // string of a length is the nearest, so it wins when it reads back; but next to a power of two
  // the floats are twice as far apart on one side, and then a neighbour in its last digit may
  // read back where it does not (the nearer of them, if both do).
  char best[40] = {};
  int digits = 1;
  for (; digits <= 9 && !best[0]; ++digits) {
    char rounded[40];
    std::snprintf(rounded, sizeof rounded, "%.*e", digits - 1, d);
    const char* e = std::strchr(rounded, 'e');
    const int exponent = std::atoi(e + 1) - (digits - 1);
    unsigned long long mantissa = 0;
    for (const char* c = rounded; c < e; ++c)
      if (*c >= '0' && *c <= '9') mantissa = mantissa * 10 + static_cast<unsigned>(*c - '0');
    double nearest = 0;
    for (long long delta : {0LL, -1LL, 1LL}) {
      const long long m = static_cast<long long>(mantissa) + delta;
      if (m <= 0) continue;
      char candidate[40];
      std::snprintf(candidate, sizeof candidate, "%s%llde%d", std::signbit(d) ? "-" : "", m, exponent);
      if (std::strtof(candidate, nullptr) != f) continue;
      const double distance = std::fabs(std::strtod(candidate, nullptr) - d);
      if (!best[0] || distance < nearest) {
        std::memcpy(best, candidate, sizeof best);
        nearest = distance;
      }
      if (delta == 0) break;
    }
  }
  --digits;
  const double shortest = std::strtod(best, nullptr);
  // As to_chars does, the plain form wins when it is no longer than the exponent form: for a
  // whole number that means all its digits, so the value is the float itself (4237058304, not
  // 4.2370583e+09).
  if (d == std::trunc(d)) {
    char fixed[64];
    const int fixedLength = std::snprintf(fixed, sizeof fixed, "%.0f", d);
    char scientific[40];
    const int scientificLength = std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, shortest);
    if (fixedLength <= scientificLength) return d;
  }
  return shortest;
}

double ShortestDecimal(float f) {
#if defined(__cpp_lib_to_chars)
  if (!std::isfinite(f)) return f;
  char buf[32];
  auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  double d = 0;
  std::from_chars(buf, end, d);
  return d;
#else
  return detail::ShortestDecimalSearch(f);
#endif
}

}  // namespace platform
