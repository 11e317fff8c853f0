// The portable functions against the C library's long double ones (64-bit significands: 40 bits
// more than a float's, so their own error does not show at the precision checked here).
//
// The error is measured in units in the last place of the float nearest the true value. Every
// function stays within 0.5 + 2^-20 ulp: the correctly rounded float but where the true value lies
// within about 2^-29 ulp of a halfway point. The suite samples every 4099th float bit pattern (a
// million inputs a function) and 250 000 angles of the game's range; BAMBOO_EXHAUSTIVE_MATH=1
// checks every float instead (minutes on a few cores).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/FloatBits.h"
#include "platform/core/PortableMath.h"

namespace {

using platform::portable::Acos;
using platform::portable::Asin;
using platform::portable::Atan;
using platform::portable::Atan2;
using platform::portable::Cos;
using platform::portable::Exp;
using platform::portable::Log;
using platform::portable::Log10;
using platform::portable::Pow;
using platform::portable::Sin;
using platform::portable::Tan;

constexpr double kMaxUlp = 0.5 + 0x1p-20;

using platform::FloatBits;
using platform::FloatFromBits;

// How far `got` is from `want`, in ulps of the float nearest `want`. NaN must meet NaN, an infinity
// must meet the same infinity (or a value past the largest float's rounding edge), and zeros carry
// their sign.
double UlpError(float got, long double want) {
  if (std::isnan(want)) return std::isnan(got) ? 0.0 : 1e9;
  if (std::isnan(got)) return 1e9;
  const long double edge = std::ldexp(2.0L - std::ldexp(1.0L, -24), 127);  // rounds to infinity
  if (std::isinf(got)) {
    if (std::signbit(got) != std::signbit(want)) return 1e9;
    return std::fabs(want) >= edge ? 0.0 : 1e9;
  }
  if (std::isinf(want)) return std::fabs(static_cast<long double>(got)) == std::numeric_limits<float>::max() ? 1.0 : 1e9;
  if (want == 0 && got == 0) return std::signbit(got) == std::signbit(want) ? 0.0 : 1e9;
  int exponent = 0;
  std::frexp(want, &exponent);  // |want| in [2^(exponent-1), 2^exponent)
  const int ulpExponent = std::max(exponent - 1, -126) - 23;
  return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / std::ldexp(1.0L, ulpExponent));
}

struct Worst {
  double ulp = 0;
  uint32_t input = 0, input2 = 0;
  uint64_t checked = 0;
};

bool Exhaustive() {
  const char* v = std::getenv("BAMBOO_EXHAUSTIVE_MATH");
  return v != nullptr && std::string(v) == "1";
}

// Every `stride`-th bit pattern of all 2^32, split over threads.
Worst SweepFloats(const std::function<double(float)>& error, uint32_t stride) {
  const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<Worst> worst(threads);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      for (uint64_t u = uint64_t{t} * stride; u <= 0xffffffffull; u += uint64_t{threads} * stride) {
        const float x = FloatFromBits(static_cast<uint32_t>(u));
        const double e = error(x);
        ++worst[t].checked;
        if (e > worst[t].ulp) worst[t] = {e, static_cast<uint32_t>(u), 0, worst[t].checked};
      }
    });
  }
  for (auto& th : pool) th.join();
  Worst all;
  for (const Worst& w : worst) {
    all.checked += w.checked;
    if (w.ulp > all.ulp) {
      all.ulp = w.ulp;
      all.input = w.input;
    }
  }
  return all;
}

struct Unary {
  const char* name;
  float (*ours)(float);
  long double (*reference)(long double);
};

long double RefSin(long double x) { return std::sin(x); }
long double RefCos(long double x) { return std::cos(x); }
long double RefTan(long double x) { return std::tan(x); }
long double RefAsin(long double x) { return std::asin(x); }
long double RefAcos(long double x) { return std::acos(x); }
long double RefAtan(long double x) { return std::atan(x); }
long double RefExp(long double x) { return std::exp(x); }
long double RefLog(long double x) { return std::log(x); }
long double RefLog10(long double x) { return std::log10(x); }

TEST(PortableMath, OneArgumentFunctionsAreWithinHalfAnUlpAndABit) {
  const Unary functions[] = {
      {"Sin", Sin, RefSin},   {"Cos", Cos, RefCos},   {"Tan", Tan, RefTan},       {"Asin", Asin, RefAsin},
      {"Acos", Acos, RefAcos}, {"Atan", Atan, RefAtan}, {"Exp", Exp, RefExp},     {"Log", Log, RefLog},
      {"Log10", Log10, RefLog10},
  };
  const uint32_t stride = Exhaustive() ? 1 : 4099;
  for (const Unary& f : functions) {
    const Worst w = SweepFloats([&](float x) { return UlpError(f.ours(x), f.reference(x)); }, stride);
    const float x = FloatFromBits(w.input);
    std::printf("%-6s max %.9f ulp over %llu inputs (at %a: %a, reference %La)\n", f.name, w.ulp,
                static_cast<unsigned long long>(w.checked), static_cast<double>(x),
                static_cast<double>(f.ours(x)), f.reference(x));
    EXPECT_LE(w.ulp, kMaxUlp) << f.name << " at " << x << " (bits 0x" << std::hex << w.input << ")";
  }
}

// The angles the game meets most, densely: 250 000 evenly spaced in [-8π, 8π] for the circular
// functions (every float there when exhaustive), where the bit-pattern sweep is sparse.
TEST(PortableMath, TheGamesAnglesAreWithinHalfAnUlpAndABit) {
  const Unary functions[] = {{"Sin", Sin, RefSin}, {"Cos", Cos, RefCos}, {"Tan", Tan, RefTan}};
  for (const Unary& f : functions) {
    double worst = 0;
    auto check = [&](float x) { worst = std::max(worst, UlpError(f.ours(x), f.reference(x))); };
    if (Exhaustive()) {
      for (uint32_t u = 0; u <= FloatBits(25.2f); ++u) check(FloatFromBits(u)), check(-FloatFromBits(u));
    } else {
      const int n = 250000;
      for (int i = 0; i <= n; ++i) check(static_cast<float>(-25.2 + 50.4 * i / n));
    }
    EXPECT_LE(worst, kMaxUlp) << f.name;
  }
}

// Two arguments: a grid of bit patterns (every sign, zero, subnormal, normal and special class meets
// every other) and pairs along the lines the game uses (a unit vector's components; powers of ten).
TEST(PortableMath, TwoArgumentFunctionsAreWithinHalfAnUlpAndABit) {
  std::vector<float> grid;
  const uint32_t gridStep = Exhaustive() ? 0x40001u : 0x400009u;  // 16 384 or 1 024 patterns
  for (uint64_t u = 0; u <= 0xffffffffull; u += gridStep) grid.push_back(FloatFromBits(static_cast<uint32_t>(u)));
  for (float s : {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 3.0f, -3.0f, 0.5f, -0.5f, 10.0f, 1e-40f,
                  std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN()})
    grid.push_back(s);

  struct Binary {
    const char* name;
    float (*ours)(float, float);
    long double (*reference)(long double, long double);
  };
  const Binary functions[] = {
      {"Atan2", Atan2, [](long double y, long double x) { return std::atan2(y, x); }},
      {"Pow", Pow, [](long double x, long double y) { return std::pow(x, y); }},
  };
  for (const Binary& f : functions) {
    double worst = 0;
    float worstA = 0, worstB = 0;
    uint64_t checked = 0;
    auto check = [&](float a, float b) {
      const double e = UlpError(f.ours(a, b), f.reference(a, b));
      ++checked;
      if (e > worst) {
        worst = e;
        worstA = a;
        worstB = b;
      }
    };
    for (float a : grid)
      for (float b : grid) check(a, b);
    // Angles of directions on a circle, and decibels to gains (10^(dB/20)).
    const int n = Exhaustive() ? 4000000 : 100000;
    for (int i = 0; i < n; ++i) {
      const double t = 6.283185307179586 * i / n;
      if (f.ours == Atan2) check(static_cast<float>(std::sin(t)), static_cast<float>(std::cos(t)));
      else check(10.0f, static_cast<float>(-80.0 + 100.0 * i / n));
    }
    std::printf("%-6s max %.9f ulp over %llu pairs (at %a, %a)\n", f.name, worst,
                static_cast<unsigned long long>(checked), static_cast<double>(worstA), static_cast<double>(worstB));
    EXPECT_LE(worst, kMaxUlp) << f.name << "(" << worstA << ", " << worstB << ")";
  }
}

}  // namespace
