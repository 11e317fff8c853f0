/*
 * Checks that the rotation built from one direction to another really carries the first onto the
 * second.
 */
#include <gtest/gtest.h>

#include "platform/core/Quaternion.h"

using namespace platform;

TEST(Quaternion, FromToTurnsForwardOntoRight) {
  Quaternion q = Quaternion::FromToRotation(Vector3::Forward(), Vector3::Right());
  Vector3 r = q * Vector3::Forward();
  EXPECT_NEAR(r.x, 1.0f, 1e-6f);
  EXPECT_NEAR(r.z, 0.0f, 1e-6f);
}
