/*
 * Feeds the position and rotation PID controllers a target, a current value and a time step, and
 * compares the output with the three terms worked out by hand. A controller carries its integral
 * and last error from call to call, so the results depend on how often it was updated, and each
 * check starts from a new one.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/PidPosition.h"
#include "Assets/Scripts/PidRotation.h"
#include "platform/core/Mathf.h"

using platform::Mathf;
using platform::Quaternion;
using platform::Vector3;

TEST(PidPosition, DefaultGainsFirstAndSecondCall) {
  PidPosition pid;
  Vector3 first = pid.Update({1, 0, 0}, {0, 0, 0}, 0.1f);
  EXPECT_NEAR(pid.Integral().x, 0.1f, 1e-7f);
  EXPECT_NEAR(first.x, 30.1f, 1e-4f);  // 10 + 0.1 + 20: the first derivative is e / dt
  Vector3 second = pid.Update({1, 0, 0}, {0, 0, 0}, 0.1f);
  // The same error comes in again, so the derivative drops to 0, while the integral has grown to
  // 0.1 + 0.1.
  EXPECT_NEAR(second.x, 10.2f, 1e-4f);  // 10 + 0.2 + 0
  EXPECT_EQ(second.y, 0.0f);
  EXPECT_EQ(second.z, 0.0f);
}

TEST(PidPosition, TargetEqualsCurrentGivesZeroAndIntegralGrowsWithoutLimit) {
  PidPosition still;
  // The derivative of a first call is e / dt, so only a zero error gives exactly zero here.
  EXPECT_EQ(still.Update({3, 4, 5}, {3, 4, 5}, 0.02f), Vector3::Zero());

  PidPosition pid(0, 1, 0);
  for (int k = 0; k < 10000; ++k) pid.Update({0, 2, 0}, {0, 0, 0}, 0.02f);
  // The wide tolerance leaves room for the float rounding that builds up over 10000 additions of
  // 0.04.
  EXPECT_NEAR(pid.Integral().y, 400.0f, 0.5f);  // 2 m × 0.02 s × 10000, no clamp
}

struct RotationCase {
  const char* name;
  Quaternion target;
  Quaternion current;
  Vector3 expectedError;  // the rotation vector the controller must see, radians
};

TEST(PidRotation, ErrorIsTheShortTurn) {
  const Quaternion small = Quaternion::AngleAxis(10, Vector3::Up());
  // A quaternion and its negation are the same rotation. With w below 0, a plain conversion to an
  // angle would read 350 degrees instead of 10.
  const Quaternion smallNegated{-small.x, -small.y, -small.z, -small.w};
  const RotationCase cases[] = {
      {"identical", Quaternion::Euler(20, 30, 40), Quaternion::Euler(20, 30, 40), {0, 0, 0}},
      {"90 about +y", Quaternion::AngleAxis(90, Vector3::Up()), Quaternion::Identity(), {0, Mathf::PI / 2, 0}},
      {"270 about +y goes -90", Quaternion::AngleAxis(270, Vector3::Up()), Quaternion::Identity(),
       {0, -Mathf::PI / 2, 0}},
      {"opposite sign small turn", smallNegated, Quaternion::Identity(), {0, 10 * Mathf::Deg2Rad, 0}},
      {"relative to a turned current", Quaternion::AngleAxis(30, Vector3::Right()) * Quaternion::Euler(0, 45, 0),
       Quaternion::Euler(0, 45, 0), {30 * Mathf::Deg2Rad, 0, 0}},
  };
  for (const auto& c : cases) {
    // p = 1, i = d = 0 makes the output the error itself.
    PidRotation pid(1, 0, 0);
    Vector3 e = pid.Update(c.target, c.current, 0.02f);
    EXPECT_NEAR(e.x, c.expectedError.x, 2e-3f) << c.name;
    EXPECT_NEAR(e.y, c.expectedError.y, 2e-3f) << c.name;
    EXPECT_NEAR(e.z, c.expectedError.z, 2e-3f) << c.name;
  }
}

TEST(PidRotation, DefaultGainsCombineTheThreeTerms) {
  PidRotation pid;  // 1, 0.1, 0.2
  Quaternion target = Quaternion::AngleAxis(90, Vector3::Up());
  Vector3 out = pid.Update(target, Quaternion::Identity(), 0.1f);
  const float e = Mathf::PI / 2;
  // With e = 1.5708 the terms are 1.5708 + 0.0157 + 3.1416, about 4.728.
  EXPECT_NEAR(out.y, e * 1.0f + (e * 0.1f) * 0.1f + (e / 0.1f) * 0.2f, 1e-3f);
}
