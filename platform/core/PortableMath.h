#pragma once
// The simulation's transcendental functions, the same bits on every target.
//
// The desktop's C library and the browser's round sine, cosine and the arc functions differently on
// a few per cent of inputs, and two ragdolls turn one ulp into another outcome within seconds. These
// are computed with IEEE-754 +, −, ×, ÷ and square root in double precision only, in a fixed order,
// and rounded once to float: the result is within 0.5 + 2^-20 ulp of the true value (nearly always
// the correctly rounded float) and has the same bits on any target whose arithmetic is IEEE-754
// without contraction (the build passes -ffp-contract=off; nothing is built with fast maths).
//
// Special values follow the C library's rules (NaN in gives NaN; sin(±0) = ±0; atan2's signed
// zeros and infinities; pow's zero, one, infinity and negative-base cases). Bullet reaches these
// through the C names below, which its scalar header calls (tools/bullet/).
#include <cstdint>

namespace platform::portable {

// Radians. Any finite argument: huge ones are reduced exactly (with 2/π to 320 bits).
float Sin(float x);
float Cos(float x);
float Tan(float x);
// Arguments outside [-1, 1] give NaN (callers that may stray clamp first, as Bullet does).
float Asin(float x);  // [-π/2, π/2]
float Acos(float x);  // [0, π]
float Atan(float x);  // (-π/2, π/2)
float Atan2(float y, float x);  // (-π, π], the angle of (x, y)
float Exp(float x);
float Log(float x);    // natural; 0 gives -inf, negative NaN
float Log10(float x);
float Pow(float x, float y);

}  // namespace platform::portable

// The same functions under C names, for libraries built apart from the game (Bullet's btSin, btCos,
// btAsin, … call these).
extern "C" {
float bamboo_sinf(float x);
float bamboo_cosf(float x);
float bamboo_tanf(float x);
float bamboo_asinf(float x);
float bamboo_acosf(float x);
float bamboo_atanf(float x);
float bamboo_atan2f(float y, float x);
float bamboo_expf(float x);
float bamboo_logf(float x);
float bamboo_powf(float x, float y);
}
