#include <gtest/gtest.h>

#include "Assets/Scripts/TwoBoneChain.h"

using platform::Quaternion;
using platform::Vector3;

namespace {

// A straight arm hanging down from the shoulder at the origin: upper arm 0.3 m, forearm 0.25 m.
TwoBoneChain HangingArm(Vector3 target, Vector3 pole) {
  TwoBoneChain c;
  c.a = {0, 0, 0};
  c.rotA = Quaternion::FromToRotation(Vector3::Up(), Vector3::Down());
  c.la = 0.3f;
  c.b = {0, -0.3f, 0};
  c.upB = Vector3::Down();
  c.rotB = c.rotA;
  c.lb = 0.25f;
  c.target = target;
  c.pole = pole;
  return c;
}

void ExpectNear(Vector3 got, Vector3 want, float tol, const char* what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

}  // namespace

TEST(TwoBoneChain, ElbowPlacement) {
  const Vector3 pole{0, 0, 1};
  // Out of reach: upper arm points straight at the target.
  ExpectNear(HangingArm({1, 0, 0}, pole).ElbowPosition(), {0.3f, 0, 0}, 1e-6f, "out of reach");
  // Exactly at reach: the reachable branch with x = la and h = 0 (straight arm).
  ExpectNear(HangingArm({0.55f, 0, 0}, pole).ElbowPosition(), {0.3f, 0, 0}, 1e-3f, "at reach");
  // Too close (d < |la − lb| = 0.05): the elbow lies lb short of the target, here behind the shoulder.
  ExpectNear(HangingArm({0.02f, 0, 0}, pole).ElbowPosition(), {0.02f - 0.25f, 0, 0}, 1e-6f, "too close");
  // Pole on the shoulder–target line: no bend, the elbow is the foot point.
  TwoBoneChain onLine = HangingArm({0.4f, 0, 0}, {2, 0, 0});
  float x = (0.4f * 0.4f + 0.09f - 0.0625f) / 0.8f;
  ExpectNear(onLine.ElbowPosition(), {x, 0, 0}, 1e-6f, "pole on line");
}

TEST(TwoBoneChain, ElbowBendsTowardsThePoleAndMirrors) {
  TwoBoneChain front = HangingArm({0.4f, 0, 0}, {0.2f, 0, 1});
  TwoBoneChain back = HangingArm({0.4f, 0, 0}, {0.2f, 0, -1});
  Vector3 e1 = front.ElbowPosition(), e2 = back.ElbowPosition();
  EXPECT_GT(e1.z, 0.01f);
  EXPECT_NEAR(e2.z, -e1.z, 1e-6f);
  EXPECT_NEAR(e1.x, e2.x, 1e-6f);
  // Both bone lengths are kept.
  EXPECT_NEAR((e1 - front.a).Magnitude(), 0.3f, 1e-5f);
  EXPECT_NEAR((front.target - e1).Magnitude(), 0.25f, 1e-5f);
}

TEST(TwoBoneChain, SolvedArmGetsItsOwnRotationsBack) {
  // Target exactly at the current tip with the elbow already in place.
  TwoBoneChain c = HangingArm({0, -0.55f, 0}, {0, -0.3f, 1});
  Quaternion qa, qb;
  c.Solve(qa, qb);
  EXPECT_EQ(qa, c.rotA);
  EXPECT_EQ(qb, c.rotB);
}

TEST(TwoBoneChain, SolveTurnsBothSegmentsOntoTheirGoals) {
  TwoBoneChain c = HangingArm({0.3f, -0.2f, 0.1f}, {0.2f, 0, 1});
  Quaternion qa, qb;
  c.Solve(qa, qb);
  Vector3 elbow = c.ElbowPosition();
  // The upper arm's new up axis points from the shoulder at the elbow.
  ExpectNear(qa * Vector3::Up(), (elbow - c.a).Normalized(), 1e-4f, "upper arm");
  // The forearm's turn is about the new elbow and carries the current tip onto the target.
  Vector3 tip = c.b + c.upB * c.lb;
  Quaternion delta = TwoBoneChain::DeltaRotation(elbow, tip, c.target);
  ExpectNear(delta * (tip - elbow).Normalized(), (c.target - elbow).Normalized(), 1e-4f, "forearm");
  // A 1 mm gap or less counts as already there.
  EXPECT_EQ(TwoBoneChain::DeltaRotation({0, 0, 0}, {1, 0, 0}, {1, 0.0009f, 0}), Quaternion::Identity());
}
