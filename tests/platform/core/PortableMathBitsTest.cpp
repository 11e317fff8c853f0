// The portable functions' exact bits, checked the same way on every target (this file is also built
// into the browser build's tests, under node): a table of correctly rounded results computed apart
// from any C library (tools/portable_math_table.py, mpmath at 200 bits), the special values, and a
// digest of each function over 70 000 inputs that must come out the same everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/FloatBits.h"
#include "platform/core/PortableMath.h"

namespace {

using namespace platform::portable;

using platform::FloatBits;
using platform::FloatFromBits;

// Picks the function by name, so that the tables and digests below can refer to it with a plain
// string. The one-argument functions ignore b, and for Atan2 the first argument is y. The
// comparison is exact and case-sensitive, so a new function needs a line here before a table can
// use it.
float Call(const std::string& name, float a, float b) {
  if (name == "Sin") return Sin(a);
  if (name == "Cos") return Cos(a);
  if (name == "Tan") return Tan(a);
  if (name == "Asin") return Asin(a);
  if (name == "Acos") return Acos(a);
  if (name == "Atan") return Atan(a);
  if (name == "Atan2") return Atan2(a, b);
  if (name == "Exp") return Exp(a);
  if (name == "Log") return Log(a);
  if (name == "Log10") return Log10(a);
  if (name == "Pow") return Pow(a, b);
  // ADD_FAILURE records the failure without leaving the function, so the caller's loop goes on to
  // its other cases. FAIL would not compile here, because it returns without a value.
  ADD_FAILURE() << "no function " << name;
  return 0;
}

// One exact expectation. Bits leave no room for a decimal literal to be rounded on the way in, and
// they tell -0 from +0.
struct Case {
  const char* function;
  uint32_t a, b;    // input bits (b only for Atan2's x and Pow's exponent)
  uint32_t result;  // the correctly rounded float's bits
};

// There is no tolerance here: a result one unit in the last place away fails.
TEST(PortableMathBits, CorrectlyRoundedResultsComeOutExactly) {
  // The expected value belongs to the exact float input, not to the round number it stands near.
  // 0x40490fdb is 3.14159274, a little above π, so its sine is about -8.74e-8 and not 0. In the
  // same way the float nearest π/2 lies just above it, and Tan gives about -2.29e7. Inputs such as
  // 3.4e38 come out right only if many more digits of π than a double holds go into reducing the
  // angle. Pow(1.0001, 10000) magnifies a small error in the logarithm ten thousand times.
  const Case cases[] = {
      // Sin
      {"Sin", 0x3f000000u, 0, 0x3ef57744u},  // 0.5
      {"Sin", 0x3f800000u, 0, 0x3f576aa4u},  // 1.0
      {"Sin", 0x40000000u, 0, 0x3f68c7b7u},  // 2.0
      {"Sin", 0x40400000u, 0, 0x3e1081c3u},  // 3.0
      {"Sin", 0xbf490fdbu, 0, 0xbf3504f3u},  // -0.7853981852531433
      {"Sin", 0x3fc90fdbu, 0, 0x3f800000u},  // 1.5707963705062866
      {"Sin", 0x40490fdbu, 0, 0xb3bbbd2eu},  // 3.1415927410125732
      {"Sin", 0x41200000u, 0, 0xbf0b44f8u},  // 10.0
      {"Sin", 0xc2c80000u, 0, 0x3f01a12eu},  // -100.0
      {"Sin", 0x4640e6b6u, 0, 0xbf344b08u},  // 12345.677734375
      {"Sin", 0x49742400u, 0, 0xbeb33259u},  // 1000000.0
      {"Sin", 0x60ad78ecu, 0, 0x3f281569u},  // 1.0000000200408773e+20
      {"Sin", 0x7f7fc99eu, 0, 0xbe79f163u},  // 3.3999999521443642e+38
      {"Sin", 0x1e3ce508u, 0, 0x1e3ce508u},  // 9.999999682655225e-21
      // Cos
      {"Cos", 0x3f000000u, 0, 0x3f60a940u},  // 0.5
      {"Cos", 0x3f800000u, 0, 0x3f0a5140u},  // 1.0
      {"Cos", 0x40000000u, 0, 0xbed51133u},  // 2.0
      {"Cos", 0x40400000u, 0, 0xbf7d7026u},  // 3.0
      {"Cos", 0xbf490fdbu, 0, 0x3f3504f3u},  // -0.7853981852531433
      {"Cos", 0x3fc90fdbu, 0, 0xb33bbd2eu},  // 1.5707963705062866
      {"Cos", 0x40490fdbu, 0, 0xbf800000u},  // 3.1415927410125732
      {"Cos", 0x41200000u, 0, 0xbf56cd64u},  // 10.0
      {"Cos", 0xc2c80000u, 0, 0x3f5cc0eeu},  // -100.0
      {"Cos", 0x4640e6b6u, 0, 0x3f35be20u},  // 12345.677734375
      {"Cos", 0x49742400u, 0, 0x3f6fcefdu},  // 1000000.0
      {"Cos", 0x60ad78ecu, 0, 0x3f411723u},  // 1.0000000200408773e+20
      {"Cos", 0x7f7fc99eu, 0, 0x3f7841cau},  // 3.3999999521443642e+38
      {"Cos", 0x1e3ce508u, 0, 0x3f800000u},  // 9.999999682655225e-21
      // Tan
      {"Tan", 0x3f000000u, 0, 0x3f0bda7bu},  // 0.5
      {"Tan", 0x3f800000u, 0, 0x3fc75923u},  // 1.0
      {"Tan", 0xc0000000u, 0, 0x400bd7b1u},  // -2.0
      {"Tan", 0x40400000u, 0, 0xbe11f7b9u},  // 3.0
      {"Tan", 0x3f490fdbu, 0, 0x3f800000u},  // 0.7853981852531433
      {"Tan", 0x3fc90fdbu, 0, 0xcbae8a4au},  // 1.5707963705062866
      {"Tan", 0x40490fdbu, 0, 0x33bbbd2eu},  // 3.1415927410125732
      {"Tan", 0x41200000u, 0, 0x3f25fafau},  // 10.0
      {"Tan", 0x42c80000u, 0, 0xbf1653a7u},  // 100.0
      {"Tan", 0x4640e6b6u, 0, 0xbf7df549u},  // 12345.677734375
      {"Tan", 0x49742400u, 0, 0xbebf4bb4u},  // 1000000.0
      {"Tan", 0x60ad78ecu, 0, 0x3f5ed890u},  // 1.0000000200408773e+20
      {"Tan", 0x7f7fc99eu, 0, 0xbe80de87u},  // 3.3999999521443642e+38
      // Asin
      {"Asin", 0x3dcccccdu, 0, 0x3dcd2494u},  // 0.10000000149011612
      {"Asin", 0x3f000000u, 0, 0x3f060a92u},  // 0.5
      {"Asin", 0xbf000000u, 0, 0xbf060a92u},  // -0.5
      {"Asin", 0x3f3504f4u, 0, 0x3f490fdcu},  // 0.7071068286895752
      {"Asin", 0x3f7d70a4u, 0, 0x3fb6f1e4u},  // 0.9900000095367432
      {"Asin", 0xbf7fbe77u, 0, 0xbfc35650u},  // -0.9990000128746033
      {"Asin", 0x3f7fffffu, 0, 0x3fc9048au},  // 0.9999999403953552
      {"Asin", 0x322bcc77u, 0, 0x322bcc77u},  // 9.99999993922529e-09
      {"Asin", 0x8da24260u, 0, 0x8da24260u},  // -1.0000000031710769e-30
      // Acos
      {"Acos", 0x3dcccccdu, 0, 0x3fbc3d91u},  // 0.10000000149011612
      {"Acos", 0x3f000000u, 0, 0x3f860a92u},  // 0.5
      {"Acos", 0xbf000000u, 0, 0x40060a92u},  // -0.5
      {"Acos", 0x3f3504f4u, 0, 0x3f490fdau},  // 0.7071068286895752
      {"Acos", 0x3f7d70a4u, 0, 0x3e10efb5u},  // 0.9900000095367432
      {"Acos", 0xbf7fbe77u, 0, 0x40463315u},  // -0.9990000128746033
      {"Acos", 0x3f7fffffu, 0, 0x39b504f3u},  // 0.9999999403953552
      {"Acos", 0xbf7fffffu, 0, 0x40490a32u},  // -0.9999999403953552
      {"Acos", 0x322bcc77u, 0, 0x3fc90fdbu},  // 9.99999993922529e-09
      // Atan
      {"Atan", 0x3dcccccdu, 0, 0x3dcc1f14u},  // 0.10000000149011612
      {"Atan", 0x3f000000u, 0, 0x3eed6338u},  // 0.5
      {"Atan", 0x3f800000u, 0, 0x3f490fdbu},  // 1.0
      {"Atan", 0x40000000u, 0, 0x3f8db70du},  // 2.0
      {"Atan", 0xc0400000u, 0, 0xbf9fe0bbu},  // -3.0
      {"Atan", 0x41200000u, 0, 0x3fbc4de9u},  // 10.0
      {"Atan", 0x47c35000u, 0, 0x3fc90f87u},  // 100000.0
      {"Atan", 0x7149f2cau, 0, 0x3fc90fdbu},  // 1.0000000150474662e+30
      {"Atan", 0x8da24260u, 0, 0x8da24260u},  // -1.0000000031710769e-30
      {"Atan", 0x3d800000u, 0, 0x3d7faadeu},  // 0.0625
      {"Atan", 0x3f700000u, 0, 0x3f40ce86u},  // 0.9375
      // Exp
      {"Exp", 0xc2ae0000u, 0, 0x00b33687u},  // -87.0
      {"Exp", 0xc1200000u, 0, 0x383e6bceu},  // -10.0
      {"Exp", 0xbf800000u, 0, 0x3ebc5ab2u},  // -1.0
      {"Exp", 0xbdcccccdu, 0, 0x3f67a36du},  // -0.10000000149011612
      {"Exp", 0x3089705fu, 0, 0x3f800000u},  // 9.999999717180685e-10
      {"Exp", 0x3f000000u, 0, 0x3fd3094cu},  // 0.5
      {"Exp", 0x3f800000u, 0, 0x402df854u},  // 1.0
      {"Exp", 0x40200000u, 0, 0x4142eb7fu},  // 2.5
      {"Exp", 0x41200000u, 0, 0x46ac14eeu},  // 10.0
      {"Exp", 0x42480000u, 0, 0x638c881fu},  // 50.0
      {"Exp", 0x42b10000u, 0, 0x7f4cdcc4u},  // 88.5
      // Log
      {"Log", 0x000116c2u, 0, 0xc2b834f2u},  // 9.99994610111476e-41
      {"Log", 0x3a83126fu, 0, 0xc0dd0c55u},  // 0.0010000000474974513
      {"Log", 0x3f000000u, 0, 0xbf317218u},  // 0.5
      {"Log", 0x3f666666u, 0, 0xbdd7c745u},  // 0.8999999761581421
      {"Log", 0x3f7fffffu, 0, 0xb3800000u},  // 0.9999999403953552
      {"Log", 0x3f800001u, 0, 0x33ffffffu},  // 1.0000001192092896
      {"Log", 0x3f8ccccdu, 0, 0x3dc331ffu},  // 1.100000023841858
      {"Log", 0x40000000u, 0, 0x3f317218u},  // 2.0
      {"Log", 0x41200000u, 0, 0x40135d8eu},  // 10.0
      {"Log", 0x501502f9u, 0, 0x41b834f1u},  // 10000000000.0
      {"Log", 0x7f7fc99eu, 0, 0x42b171abu},  // 3.3999999521443642e+38
      // Log10
      {"Log10", 0x000116c2u, 0, 0xc2200001u},  // 9.99994610111476e-41
      {"Log10", 0x3a83126fu, 0, 0xc0400000u},  // 0.0010000000474974513
      {"Log10", 0x3f000000u, 0, 0xbe9a209bu},  // 0.5
      {"Log10", 0x40000000u, 0, 0x3e9a209bu},  // 2.0
      {"Log10", 0x41200000u, 0, 0x3f800000u},  // 10.0
      {"Log10", 0x4640e400u, 0, 0x4082ed7fu},  // 12345.0
      {"Log10", 0x7f7fc99eu, 0, 0x421a203cu},  // 3.3999999521443642e+38
      // Atan2
      {"Atan2", 0x3f800000u, 0x3f800000u, 0x3f490fdbu},  // (1.0, 1.0)
      {"Atan2", 0x3f800000u, 0xbf800000u, 0x4016cbe4u},  // (1.0, -1.0)
      {"Atan2", 0xbf800000u, 0xbf800000u, 0xc016cbe4u},  // (-1.0, -1.0)
      {"Atan2", 0x3e99999au, 0x40000000u, 0x3e18769cu},  // (0.30000001192092896, 2.0)
      {"Atan2", 0x40000000u, 0x3e99999au, 0x3fb60107u},  // (2.0, 0.30000001192092896)
      {"Atan2", 0xba83126fu, 0xc0a00000u, 0xc0490c94u},  // (-0.0010000000474974513, -5.0)
      {"Atan2", 0x60ad78ecu, 0x1e3ce508u, 0x3fc90fdbu},  // (1.0000000200408773e+20, 9.999999682655225e-21)
      {"Atan2", 0x8e736390u, 0x40e00000u, 0x8d0b1452u},  // (-3.0000000095132306e-30, 7.0)
      {"Atan2", 0x3f3504f3u, 0x3f3504f3u, 0x3f490fdbu},  // (0.7071067690849304, 0.7071067690849304)
      {"Atan2", 0x40a00000u, 0xb58637bdu, 0x3fc90fdcu},  // (5.0, -9.999999974752427e-07)
      // Pow
      {"Pow", 0x41200000u, 0xc0200000u, 0x3b4f3e37u},  // (10.0, -2.5)
      {"Pow", 0x41200000u, 0x3eb33333u, 0x400f4735u},  // (10.0, 0.3499999940395355)
      {"Pow", 0x40000000u, 0x41200000u, 0x44800000u},  // (2.0, 10.0)
      {"Pow", 0x3f000000u, 0x40533333u, 0x3dcfefc6u},  // (0.5, 3.299999952316284)
      {"Pow", 0xc0000000u, 0x40400000u, 0xc1000000u},  // (-2.0, 3.0)
      {"Pow", 0xc0000000u, 0xc0400000u, 0xbe000000u},  // (-2.0, -3.0)
      {"Pow", 0x40f00000u, 0x3fd9999au, 0x41f5dd13u},  // (7.5, 1.7000000476837158)
      {"Pow", 0x3f800347u, 0x461c4000u, 0x402dfd7eu},  // (1.000100016593933, 10000.0)
      {"Pow", 0x40400000u, 0xc1a00000u, 0x2f9dab1eu},  // (3.0, -20.0)
      {"Pow", 0x3f666666u, 0x42c80000u, 0x37ded005u},  // (0.8999999761581421, 100.0)
  };
  for (const Case& c : cases) {
    // Both inputs are rebuilt from their bits, so the function receives exactly the float in the
    // table. One-argument rows carry 0 in b.
    const float got = Call(c.function, FloatFromBits(c.a), FloatFromBits(c.b));
    // The message prints floats with the stream's default six digits, so neighbouring floats can
    // look the same there; the compared bit patterns, which gtest prints as integers, still show
    // the difference.
    EXPECT_EQ(FloatBits(got), c.result) << c.function << "(" << FloatFromBits(c.a) << ", " << FloatFromBits(c.b) << ") = " << got
                                     << ", want " << FloatFromBits(c.result);
  }
}

// Covers the places where a general formula breaks down: signed zeros, infinities, NaN, poles,
// arguments outside the domain, and overflow and underflow.
TEST(PortableMathBits, SpecialValuesFollowTheCLibrarysRules) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Special {
    const char* function;
    // Unlike Case, this holds floats, since these values can be written as literals that read back
    // to the intended float. b is 0 and unused for one-argument functions.
    float a, b, result;  // a NaN result means any NaN
  };
  // The sign of a zero matters: Atan2(0, 0) is 0 but Atan2(0, -0) is π, and Pow(-0, -3) is -inf
  // while Pow(-0, -2) is inf, as only an odd integer exponent keeps the sign. The range edges are
  // close: the largest float is about e^88.7, so Exp(89) overflows. The smallest subnormal is
  // about 1.4e-45, and a result under half of it becomes zero: Pow(-10, -45) still rounds to that
  // subnormal, written -1e-45f, while Pow(-10, -47) gives -0. Pow(-2, 1e30) is positive because a
  // float that large is an even integer.
  const Special cases[] = {
      {"Sin", 0.0f, 0, 0.0f},   {"Sin", -0.0f, 0, -0.0f},  {"Sin", inf, 0, nan},      {"Sin", nan, 0, nan},
      {"Cos", -0.0f, 0, 1.0f},  {"Cos", -inf, 0, nan},     {"Tan", -0.0f, 0, -0.0f},  {"Tan", inf, 0, nan},
      {"Sin", 1e-45f, 0, 1e-45f}, {"Tan", -1e-45f, 0, -1e-45f},
      {"Asin", -0.0f, 0, -0.0f}, {"Asin", 1.0f, 0, 1.5707964f}, {"Asin", -1.0f, 0, -1.5707964f},
      {"Asin", 1.0000001f, 0, nan}, {"Acos", 1.0f, 0, 0.0f}, {"Acos", -1.0f, 0, 3.1415927f},
      {"Acos", 0.0f, 0, 1.5707964f}, {"Acos", -1.0000001f, 0, nan}, {"Acos", nan, 0, nan},
      {"Atan", -0.0f, 0, -0.0f}, {"Atan", inf, 0, 1.5707964f}, {"Atan", -inf, 0, -1.5707964f}, {"Atan", nan, 0, nan},
      {"Atan2", 0.0f, 0.0f, 0.0f}, {"Atan2", -0.0f, 0.0f, -0.0f}, {"Atan2", 0.0f, -0.0f, 3.1415927f},
      {"Atan2", -0.0f, -0.0f, -3.1415927f}, {"Atan2", 0.0f, -5.0f, 3.1415927f}, {"Atan2", -0.0f, 5.0f, -0.0f},
      {"Atan2", 2.0f, 0.0f, 1.5707964f}, {"Atan2", -2.0f, -0.0f, -1.5707964f}, {"Atan2", 1.0f, -inf, 3.1415927f},
      {"Atan2", -1.0f, inf, -0.0f}, {"Atan2", inf, 3.0f, 1.5707964f}, {"Atan2", inf, -inf, 2.3561945f},
      {"Atan2", -inf, inf, -0.78539819f}, {"Atan2", nan, 1.0f, nan}, {"Atan2", 1.0f, nan, nan},
      {"Exp", -inf, 0, 0.0f}, {"Exp", inf, 0, inf}, {"Exp", 89.0f, 0, inf}, {"Exp", -104.0f, 0, 0.0f},
      {"Exp", 0.0f, 0, 1.0f}, {"Exp", -0.0f, 0, 1.0f}, {"Exp", nan, 0, nan},
      {"Log", 1.0f, 0, 0.0f}, {"Log", 0.0f, 0, -inf}, {"Log", -0.0f, 0, -inf}, {"Log", -1.0f, 0, nan},
      {"Log", inf, 0, inf}, {"Log10", 1.0f, 0, 0.0f}, {"Log10", 10.0f, 0, 1.0f}, {"Log10", 1000.0f, 0, 3.0f},
      {"Log10", 0.0f, 0, -inf},
      {"Pow", nan, 0.0f, 1.0f}, {"Pow", 1.0f, nan, 1.0f}, {"Pow", nan, 1.0f, nan}, {"Pow", -8.0f, 1.0f / 3, nan},
      {"Pow", 0.0f, -3.0f, inf}, {"Pow", -0.0f, -3.0f, -inf}, {"Pow", -0.0f, -2.0f, inf}, {"Pow", -0.0f, 3.0f, -0.0f},
      {"Pow", -0.0f, 2.5f, 0.0f}, {"Pow", -1.0f, inf, 1.0f}, {"Pow", 0.5f, -inf, inf}, {"Pow", 2.0f, -inf, 0.0f},
      {"Pow", 0.5f, inf, 0.0f}, {"Pow", 2.0f, inf, inf}, {"Pow", -inf, -3.0f, -0.0f}, {"Pow", -inf, -2.0f, 0.0f},
      {"Pow", -inf, 3.0f, -inf}, {"Pow", -inf, 2.0f, inf}, {"Pow", inf, -1.0f, 0.0f}, {"Pow", inf, 0.5f, inf},
      {"Pow", -2.0f, 1e30f, inf}, {"Pow", 10.0f, 39.0f, inf}, {"Pow", 10.0f, -46.0f, 0.0f}, {"Pow", -10.0f, -47.0f, -0.0f}, {"Pow", -10.0f, -45.0f, -1e-45f},
      {"Pow", 4.0f, 0.5f, 2.0f}, {"Pow", 2.0f, -3.0f, 0.125f},
  };
  for (const Special& c : cases) {
    const float got = Call(c.function, c.a, c.b);
    // Only NaN differs from itself, so this picks out the rows that expect NaN. They need a branch
    // of their own, because a bit comparison would also demand one particular sign and payload.
    if (c.result != c.result) {
      // Comparing got with itself is deliberate: the check passes only when got is NaN.
      EXPECT_NE(got, got) << c.function << "(" << c.a << ", " << c.b << ") = " << got << ", want NaN";
    } else {
      // Bits again, because == on floats would accept 0 where -0 is expected.
      EXPECT_EQ(FloatBits(got), FloatBits(c.result))
          << c.function << "(" << c.a << ", " << c.b << ") = " << got << ", want " << c.result;
    }
  }
}

// FNV-1a over the result bits (any NaN counted as one pattern: a NaN's payload is not promised).
struct Digest {
  // The running hash starts from FNV-1a's 64-bit offset basis. Each Add builds on the last, so the
  // digest depends on the order of the values as well as on the values themselves.
  uint64_t h = 0xcbf29ce484222325ull;
  void Add(float f) {
    // Every NaN is replaced by the one quiet pattern 0x7fc00000 before hashing. Zeros are left
    // alone, so a change from 0 to -0 does alter the digest.
    uint32_t u = f != f ? 0x7fc00000u : FloatBits(f);
    // Bytes are taken by shifting, lowest first, so the digest does not depend on the byte order
    // of the machine.
    for (int i = 0; i < 4; ++i) {
      // The order matters: FNV-1a mixes the byte in first and multiplies afterwards. Swapping the
      // two steps would change every stored digest.
      h ^= (u >> (8 * i)) & 0xffu;
      // The product is meant to wrap modulo 2^64, which is well defined for an unsigned type.
      h *= 0x100000001b3ull;
    }
  }
};

// 65 536 bit patterns spread over all of them, then 4 096 values evenly over [-8π, 8π] (for the
// two-argument functions, a 256 × 256 grid of the first kind).
uint64_t DigestOf(const std::string& name) {
  Digest d;
  // These names must match the two-argument ones in Call. A two-argument function left out here
  // would be hashed with b fixed at 0.
  const bool binary = name == "Atan2" || name == "Pow";
  if (binary) {
    // Multiplying by 0x01010101 repeats the byte i four times, so i = 1 gives 0x01010101 and,
    // after the addition, 0x015b5b5b. For the largest i the addition wraps, which unsigned
    // arithmetic allows. The grid makes 65 536 pairs.
    for (uint32_t i = 0; i < 256; ++i)
      for (uint32_t j = 0; j < 256; ++j) d.Add(Call(name, FloatFromBits(i * 0x01010101u + 0x5a5a5au), FloatFromBits(j * 0x01000193u)));
    return d.h;
  }
  // Multiplying by 0x10001 puts the 16-bit index in both halves of the word, and i >> 3 then
  // shifts the low part a little: i = 0x8000 gives 0x80008000 + 0x1000 = 0x80009000. Near the top
  // the sum wraps past 2^32 and stays a valid pattern.
  for (uint32_t i = 0; i < 65536; ++i) d.Add(Call(name, FloatFromBits(i * 0x10001u + (i >> 3)), 0));
  // The step is worked out in double and rounded to float once. i = 0 gives -25.1327, i = 2048
  // gives exactly 0, and the upper end is left out, the last value being about 25.12. Many of
  // these lie outside the domain of Asin, Acos and the logarithms; their NaN results still count,
  // as the single pattern used by Add.
  for (int i = 0; i < 4096; ++i) d.Add(Call(name, static_cast<float>(-25.1327 + 50.2654 * i / 4096), 0));
  return d.h;
}

// Catches differences between targets on far more inputs than the tables could list. A mismatch
// says that some result changed, but not for which input.
TEST(PortableMathBits, EachFunctionGivesTheSameBitsOnEveryTarget) {
  struct Expected {
    const char* function;
    uint64_t digest;
  };
  // Each digest is tied to the inputs in DigestOf, their order and the hashing in Digest as well
  // as to the function. Changing any of these calls for new values here, even if the function
  // itself still gives the same results.
  const Expected expected[] = {
      {"Sin", 0x7918cb17931b154dull},
      {"Cos", 0xd9737c20e8e41f35ull},
      {"Tan", 0xee65c3cd5fe53c49ull},
      {"Asin", 0x2388eb37814433a4ull},
      {"Acos", 0x7d0206e8d50ed297ull},
      {"Atan", 0x5703f2f21485749full},
      {"Atan2", 0x411b3a33c083b3dfull},
      {"Exp", 0x1b2da64a7b1efa5bull},
      {"Log", 0x779b9d98c2c6fc14ull},
      {"Log10", 0x7ddac7fea0c21241ull},
      {"Pow", 0x64db27a04e542764ull},
  };
  for (const Expected& e : expected) {
    const uint64_t got = DigestOf(e.function);
    // The digest obtained is printed in hex, in the same form as the table, so the two can be
    // compared directly.
    EXPECT_EQ(got, e.digest) << e.function << " digest 0x" << std::hex << got;
  }
}

}  // namespace
