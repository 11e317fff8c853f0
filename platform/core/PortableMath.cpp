#include "platform/core/PortableMath.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "platform/core/FloatBits.h"

// Everything below is double-precision +, −, ×, ÷ and sqrt, exact integer and bit operations, and one
// rounding to float at the end. Each polynomial is a Taylor series cut where the next term is below
// 2^-56 of the result on the reduced interval, evaluated by Horner's rule in the written order.
namespace platform::portable {
namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// π/2 in pieces; the first three have 27 bits, so k · piece is exact for |k| < 2^26.
constexpr double kHalfPi1 = 0x1.921fb54p+0;
constexpr double kHalfPi2 = 0x1.10b461p-30;
constexpr double kHalfPi3 = 0x1.a62633p-58;
constexpr double kHalfPi4 = 0x1.45c06e0e68948p-86;
// ln 2 with its last 8 bits cleared (k · kLn2Hi is exact for |k| < 256), and the rest.
constexpr double kLn2Hi = 0x1.62e42fefa39p-1;
constexpr double kLn2Lo = 0x1.de6af278ece6p-46;
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kLog2e = 0x1.71547652b82fep+0;
constexpr double kInvLn10 = 0x1.bcb7b1526e50ep-2;
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// 2/π to 320 bits, most significant first: for reducing huge arguments exactly.
constexpr uint32_t kTwoOverPiBits[] = {0xA2F9836Eu, 0x4E441529u, 0xFC2757D1u, 0xF534DDC0u, 0xDB629599u,
                                       0x3C439041u, 0xFE5163ABu, 0xDEBBC561u, 0xB7246E3Au, 0x424DD2E0u};

uint64_t Bits(double d) { return DoubleBits(d); }
double FromBits(uint64_t u) { return DoubleFromBits(u); }
uint32_t Bits(float f) { return FloatBits(f); }
bool SignBit(float f) { return (Bits(f) >> 31) != 0; }
bool IsNaN(float f) { return f != f; }
bool IsInf(float f) { return (Bits(f) & 0x7fffffffu) == 0x7f800000u; }
float Abs(float f) { return FloatFromBits(Bits(f) & 0x7fffffffu); }

// The nearest integer (an exact half to the even one), for |v| < 2^51: two correctly rounded adds.
double RoundNearest(double v) {
  constexpr double kShifter = 0x1.8p52;
  return (v + kShifter) - kShifter;
}

// 2^k for -1022 <= k <= 1023.
double TwoTo(int k) { return FromBits(static_cast<uint64_t>(k + 1023) << 52); }

// c[0]·x^(n−1) + c[1]·x^(n−2) + … + c[n−1] by Horner's rule, highest power first: one rounded
// multiply and one rounded add a step, in this order on every target.
template <size_t N>
double Horner(double x, const double (&c)[N]) {
  double p = c[0];
  for (size_t i = 1; i < N; ++i) p = c[i] + x * p;
  return p;
}

// sin and cos of |r| <= π/4 (and a hair beyond, where the reduction rounds).
double SinKernel(double r) {
  const double z = r * r;
  constexpr double kSinSeries[] = {
      0x1.952c77030ad4ap-49, -0x1.ae7f3e733b81fp-41, 0x1.6124613a86d09p-33, -0x1.ae64567f544e4p-26,
      0x1.71de3a556c734p-19, -0x1.a01a01a01a01ap-13, 0x1.1111111111111p-7, -0x1.5555555555555p-3};
  const double p = Horner(z, kSinSeries);
  return r + r * (z * p);
}
double CosKernel(double r) {
  const double z = r * r;
  constexpr double kCosSeries[] = {
      0x1.ae7f3e733b81fp-45, -0x1.93974a8c07c9dp-37, 0x1.1eed8eff8d898p-29, -0x1.27e4fb7789f5cp-22,
      0x1.a01a01a01a01ap-16, -0x1.6c16c16c16c17p-10, 0x1.5555555555555p-5, -0x1.0p-1};
  const double p = Horner(z, kCosSeries);
  return 1.0 + z * p;
}

// x = quadrant · π/2 + r (mod 2π).
struct Reduced {
  double r;
  int quadrant;  // 0..3
};

// 32 bits of 2/π from bit `position` on (1: the first bit after the binary point).
uint32_t TwoOverPiWord(int position) {
  const int offset = position - 1, word = offset / 32, shift = offset % 32;
  uint32_t w = kTwoOverPiBits[word] << shift;
  if (shift != 0) w |= kTwoOverPiBits[word + 1] >> (32 - shift);
  return w;
}

// |x| >= 2^26, finite: x = m · 2^e with m a 24-bit integer and e >= 3. The bits of 2/π that m · 2^e
// would carry to multiples of 4 are skipped; the next 128 give x · 2/π mod 4 to within 2^-102.
Reduced ReduceLarge(float x) {
  const uint32_t u = Bits(x);
  const uint64_t m = (u & 0x7fffffu) | 0x800000u;
  const int e = static_cast<int>((u >> 23) & 0xffu) - 150;
  const int start = e - 1;
  uint32_t w[4];
  for (int i = 0; i < 4; ++i) w[i] = TwoOverPiWord(start + 32 * i);
  // m · W, 152 bits in five 32-bit limbs (q[0] the most significant); x · 2/π ≡ m · W / 2^126.
  uint32_t q[5];
  uint64_t carry = 0;
  for (int i = 3; i >= 0; --i) {
    const uint64_t t = m * w[i] + carry;
    q[i + 1] = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
  q[0] = static_cast<uint32_t>(carry);
  int quadrant = static_cast<int>(q[1] >> 30);
  // The fraction: 126 bits, hi holding its top 62 and lo the other 64.
  uint64_t hi = (static_cast<uint64_t>(q[1] & 0x3fffffffu) << 32) | q[2];
  uint64_t lo = (static_cast<uint64_t>(q[3]) << 32) | q[4];
  bool negative = false;
  if (hi >> 61) {  // at least a half: take 1 - fraction towards the next quadrant
    quadrant = (quadrant + 1) & 3;
    negative = true;
    hi = ((~hi) & ((uint64_t{1} << 62) - 1)) + (lo == 0 ? 1 : 0);
    lo = ~lo + 1;
  }
  const double fraction = static_cast<double>(hi) * 0x1p-62 + static_cast<double>(lo) * 0x1p-126;
  double r = fraction * kHalfPi;
  if (negative) r = -r;
  if (SignBit(x)) return {-r, (4 - quadrant) & 3};
  return {r, quadrant};
}

Reduced Reduce(float x) {
  const double d = x;
  const double a = std::fabs(d);
  if (a <= kQuarterPi) return {d, 0};
  if (a < 0x1p26) {
    const double k = RoundNearest(d * kTwoOverPi);
    const double r = (((d - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3) - k * kHalfPi4;
    return {r, static_cast<int>(static_cast<int64_t>(k) & 3)};
  }
  return ReduceLarge(x);
}

// Polynomial part of atan for |t| <= 1/16.
double AtanSmall(double t) {
  const double z = t * t;
  constexpr double kAtanSeries[] = {
      -0x1.1111111111111p-4, 0x1.3b13b13b13b14p-4, -0x1.745d1745d1746p-4, 0x1.c71c71c71c71cp-4,
      -0x1.2492492492492p-3, 0x1.999999999999ap-3, -0x1.5555555555555p-2};
  const double p = Horner(z, kAtanSeries);
  return t + t * (z * p);
}

// atan(k/8), k = 0..8.
constexpr double kAtanEighths[] = {0.0,
                                   0x1.fd5ba9aac2f6ep-4,
                                   0x1.f5b75f92c80ddp-3,
                                   0x1.6f61941e4def1p-2,
                                   0x1.dac670561bb4fp-2,
                                   0x1.1e00babdefeb4p-1,
                                   0x1.4978fa3269ee1p-1,
                                   0x1.700a7c5784634p-1,
                                   0x1.921fb54442d18p-1};

// atan(a) for 0 <= a <= 1: atan(c) + atan((a - c) / (1 + a·c)) with c the nearest eighth.
double AtanUnit(double a) {
  const double k = RoundNearest(a * 8.0);
  const double c = k * 0.125;
  const double t = (a - c) / (1.0 + a * c);
  return kAtanEighths[static_cast<int>(k)] + AtanSmall(t);
}

// atan(a) for a >= 0, +inf included.
double AtanNonNegative(double a) {
  if (a > 1.0) return kHalfPi - AtanUnit(1.0 / a);
  return AtanUnit(a);
}

// e^t for -177 < t < 177.
double ExpKernel(double t) {
  const double k = RoundNearest(t * kLog2e);
  const double r = (t - k * kLn2Hi) - k * kLn2Lo;
  constexpr double kExpSeries[] = {
      0x1.6124613a86d09p-33, 0x1.1eed8eff8d898p-29, 0x1.ae64567f544e4p-26, 0x1.27e4fb7789f5cp-22,
      0x1.71de3a556c734p-19, 0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-13, 0x1.6c16c16c16c17p-10,
      0x1.1111111111111p-7, 0x1.5555555555555p-5, 0x1.5555555555555p-3, 0x1.0p-1,
      1.0, 1.0};
  const double p = Horner(r, kExpSeries);
  return p * TwoTo(static_cast<int>(k));
}

// ln d for a positive, finite, normal d: d = m · 2^e with √½ < m <= √2, ln m = 2·atanh(f / (2 + f)).
double LogKernel(double d) {
  const uint64_t bits = Bits(d);
  int e = static_cast<int>((bits >> 52) & 0x7ffu) - 1023;
  double m = FromBits((bits & 0xfffffffffffffull) | (uint64_t{1023} << 52));
  if (m > kSqrt2) {
    m *= 0.5;
    e += 1;
  }
  const double f = m - 1.0;
  const double s = f / (2.0 + f);
  const double z = s * s;
  constexpr double kAtanhSeries[] = {
      0x1.642c8590b2164p-5, 0x1.8618618618618p-5, 0x1.af286bca1af28p-5, 0x1.e1e1e1e1e1e1ep-5,
      0x1.1111111111111p-4, 0x1.3b13b13b13b14p-4, 0x1.745d1745d1746p-4, 0x1.c71c71c71c71cp-4,
      0x1.2492492492492p-3, 0x1.999999999999ap-3, 0x1.5555555555555p-2};
  const double p = Horner(z, kAtanhSeries);
  const double lnM = 2.0 * (s + s * (z * p));
  return static_cast<double>(e) * kLn2 + lnM;
}

}  // namespace

float Sin(float x) {
  if (IsNaN(x) || IsInf(x)) return x - x;
  if (x == 0.0f) return x;  // keeps the sign of zero
  const Reduced a = Reduce(x);
  switch (a.quadrant) {
    case 0: return static_cast<float>(SinKernel(a.r));
    case 1: return static_cast<float>(CosKernel(a.r));
    case 2: return static_cast<float>(-SinKernel(a.r));
    default: return static_cast<float>(-CosKernel(a.r));
  }
}

float Cos(float x) {
  if (IsNaN(x) || IsInf(x)) return x - x;
  const Reduced a = Reduce(x);
  switch (a.quadrant) {
    case 0: return static_cast<float>(CosKernel(a.r));
    case 1: return static_cast<float>(-SinKernel(a.r));
    case 2: return static_cast<float>(-CosKernel(a.r));
    default: return static_cast<float>(SinKernel(a.r));
  }
}

float Tan(float x) {
  if (IsNaN(x) || IsInf(x)) return x - x;
  if (x == 0.0f) return x;
  const Reduced a = Reduce(x);
  const double s = SinKernel(a.r), c = CosKernel(a.r);
  return static_cast<float>((a.quadrant & 1) ? -c / s : s / c);
}

float Atan(float x) {
  if (IsNaN(x)) return x + x;
  const double r = AtanNonNegative(std::fabs(static_cast<double>(x)));
  return static_cast<float>(SignBit(x) ? -r : r);
}

float Atan2(float y, float x) {
  if (IsNaN(x) || IsNaN(y)) return x + y;
  const bool xNegative = SignBit(x);
  const double ay = std::fabs(static_cast<double>(y)), ax = std::fabs(static_cast<double>(x));
  double r;
  if (ay == 0.0) {
    r = xNegative ? kPi : 0.0;
  } else if (ax == 0.0) {
    r = kHalfPi;
  } else if (IsInf(x)) {
    if (IsInf(y)) r = xNegative ? kThreeQuarterPi : kQuarterPi;
    else r = xNegative ? kPi : 0.0;
  } else if (IsInf(y)) {
    r = kHalfPi;
  } else {
    // Both finite floats: the quotient neither overflows nor underflows in double.
    r = AtanNonNegative(ay / ax);
    if (xNegative) r = kPi - r;
  }
  return static_cast<float>(SignBit(y) ? -r : r);
}

float Asin(float x) {
  if (IsNaN(x)) return x + x;
  const double d = x, a = std::fabs(d);
  if (a > 1.0) return kNaN;
  double r;
  if (a == 1.0) r = kHalfPi;
  else r = AtanNonNegative(a / std::sqrt((1.0 - a) * (1.0 + a)));
  return static_cast<float>(SignBit(x) ? -r : r);
}

float Acos(float x) {
  if (IsNaN(x)) return x + x;
  const double d = x, a = std::fabs(d);
  if (a > 1.0) return kNaN;
  if (d == 1.0) return 0.0f;
  if (d == -1.0) return static_cast<float>(kPi);
  if (d == 0.0) return static_cast<float>(kHalfPi);
  const double s = std::sqrt((1.0 - a) * (1.0 + a));
  const double r = AtanNonNegative(s / a);
  return static_cast<float>(d < 0.0 ? kPi - r : r);
}

float Exp(float x) {
  if (IsNaN(x)) return x + x;
  if (x > 100.0f) return kInf;
  if (x < -150.0f) return 0.0f;
  return static_cast<float>(ExpKernel(x));
}

float Log(float x) {
  if (IsNaN(x)) return x + x;
  if (x < 0.0f) return kNaN;
  if (x == 0.0f) return -kInf;
  if (IsInf(x)) return x;
  return static_cast<float>(LogKernel(x));
}

float Log10(float x) {
  // NaN, negative, 0 and +inf come out as they do for ln.
  if (!(x > 0.0f) || IsInf(x)) return Log(x);
  return static_cast<float>(LogKernel(x) * kInvLn10);
}

float Pow(float x, float y) {
  if (y == 0.0f || x == 1.0f) return 1.0f;
  if (IsNaN(x) || IsNaN(y)) return x + y;
  const float ay = Abs(y), ax = Abs(x);
  // Every float from 2^24 on is an even integer; below, the conversion to an integer is exact.
  const bool yInteger = ay >= 0x1p24f || static_cast<float>(static_cast<int32_t>(ay)) == ay;
  const bool yOdd = ay < 0x1p24f && yInteger && (static_cast<int32_t>(ay) & 1) != 0;
  const bool negative = SignBit(x) && yOdd;
  if (ax == 0.0f) {
    if (y < 0.0f) return negative ? -kInf : kInf;
    return negative ? -0.0f : 0.0f;
  }
  if (IsInf(y)) {
    if (ax == 1.0f) return 1.0f;
    return ((ax < 1.0f) == (y < 0.0f)) ? kInf : 0.0f;
  }
  if (IsInf(x)) {
    if (y < 0.0f) return negative ? -0.0f : 0.0f;
    return negative ? -kInf : kInf;
  }
  if (SignBit(x) && !yInteger) return kNaN;
  const double t = static_cast<double>(y) * LogKernel(ax);
  float r;
  if (t > 150.0) r = kInf;
  else if (t < -160.0) r = 0.0f;
  else r = static_cast<float>(ExpKernel(t));
  return negative ? -r : r;
}

}  // namespace platform::portable

extern "C" {
float bamboo_sinf(float x) { return platform::portable::Sin(x); }
float bamboo_cosf(float x) { return platform::portable::Cos(x); }
float bamboo_tanf(float x) { return platform::portable::Tan(x); }
float bamboo_asinf(float x) { return platform::portable::Asin(x); }
float bamboo_acosf(float x) { return platform::portable::Acos(x); }
float bamboo_atanf(float x) { return platform::portable::Atan(x); }
float bamboo_atan2f(float y, float x) { return platform::portable::Atan2(y, x); }
float bamboo_expf(float x) { return platform::portable::Exp(x); }
float bamboo_logf(float x) { return platform::portable::Log(x); }
float bamboo_powf(float x, float y) { return platform::portable::Pow(x, y); }
}
