/*
 * Checks the quaternion maths by turning known vectors and comparing the results with directions
 * worked out by hand, and by converting rotations to angles and back. The first tests fix the
 * handedness and the order of products, which later ones such as the Euler composition build on. A
 * quaternion and its negation are the same turn, so results with a free sign are compared as
 * rotations, while fallbacks for zero input are compared exactly with identity. Table rows run
 * under a trace, so a failure names its row. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "tests/platform/core/MathExpect.h"

using namespace platform;

namespace {

float DegreesBetween(Vector3 a, Vector3 b) {
  // Normalising first makes the lengths irrelevant. The dot product of two unit vectors can round
  // just past 1 or -1, where acos returns NaN, hence the clamp on the next line.
  float c = Vector3::Dot(a.Normalized(), b.Normalized());
  return std::acos(Mathf::Clamp(c, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

}  // namespace

TEST(Quaternion, TurnsFollowTheLeftHandedFrame) {
  // Positive turns are clockwise seen from the tip of the axis: forward goes right about up.
  EXPECT_TRUE(VecNear(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward(), Vector3::Right(), 1e-6f));
  // A positive pitch therefore looks down, which the Euler and look-rotation expectations below
  // repeat.
  EXPECT_TRUE(VecNear(Quaternion::AngleAxis(90, Vector3::Right()) * Vector3::Forward(), Vector3::Down(), 1e-6f));
  EXPECT_TRUE(VecNear(Quaternion::AngleAxis(90, Vector3::Forward()) * Vector3::Right(), Vector3::Up(), 1e-6f));
  // The tolerance can be 0 because the components are 0 or 1 and multiply without rounding: z = 1
  // × 1 - 0 × 0 = 1.
  EXPECT_TRUE(VecNear(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward(), 0));
}

TEST(Quaternion, ProductAppliesTheRightFactorFirst) {
  Quaternion a = Quaternion::AngleAxis(90, Vector3::Up());
  Quaternion b = Quaternion::AngleAxis(90, Vector3::Right());
  // No component is zero and no two are equal, so a product applied in the wrong order cannot
  // match by symmetry.
  Vector3 v{0.3f, -0.2f, 0.9f};
  EXPECT_TRUE(VecNear((a * b) * v, a * (b * v), 1e-6f));
  // b first takes forward down; a about up leaves down where it is.
  EXPECT_TRUE(VecNear((a * b) * Vector3::Forward(), Vector3::Down(), 1e-6f));
  // Here a goes first and takes forward to right, which b, turning about right, leaves in place.
  // The two orders end in different directions, so a swapped product fails.
  EXPECT_TRUE(VecNear((b * a) * Vector3::Forward(), Vector3::Right(), 1e-6f));
}

TEST(Quaternion, FromToRotationTable) {
  struct Case {
    const char* name;
    Vector3 from, to;
  };
  // Opposite directions have many equally short half turns between them. Those rows therefore
  // check where the vector lands and that the angle is 180°, not which axis was picked.
  const Case cases[] = {
      {"forward onto right", Vector3::Forward(), Vector3::Right()},
      {"right onto up", Vector3::Right(), Vector3::Up()},
      {"unnormalised, general", {1, 2, 3}, {-2, 0.5f, 1}},
      {"same direction, other length", {0, 0, 2}, {0, 0, 5}},
      {"opposite forward", Vector3::Forward(), Vector3::Back()},
      {"opposite right", Vector3::Right(), Vector3::Left()},
      {"opposite up", Vector3::Up(), Vector3::Down()},
      {"opposite diagonal", {1, 1, 0}, {-1, -1, 0}},
      {"nearly opposite", Vector3::Forward(), {1e-4f, 0, -1}},
      {"tiny but non-zero", {1e-3f, 0, 0}, {0, 0, 1e-3f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_TRUE(IsUnit(q));
    // The tolerance leaves room for the nearly opposite row: its target is 1e-4 away from exactly
    // back, so even a plain half turn would land close enough.
    EXPECT_TRUE(VecNear(q * c.from.Normalized(), c.to.Normalized(), 2e-4f));
    // Shortest arc: the turn is exactly the angle between the directions.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), DegreesBetween(c.from, c.to), 0.05f);
  }
}

// A zero vector has no direction to turn from or to. The comparison is exact, so the fallback has
// to be identity itself rather than something close to it.
TEST(Quaternion, FromToRotationWithAZeroVectorIsIdentity) {
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::Up(), Vector3::Zero()), Quaternion::Identity());
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Zero()), Quaternion::Identity());
}

TEST(Quaternion, AngleAxisRoundTripTable) {
  struct Case {
    float angle;
    Vector3 axis;
    float expectAngle;
    Vector3 expectAxis;
  };
  const Vector3 diag = Vector3{1, -2, 0.5f}.Normalized();
  // The scalar part is the cosine of half the angle, the vector part the axis times its sine. For
  // 450° the half angle is 225°, so both are about -0.707: the scalar part reads back as 2 ×
  // acos(-0.707) = 270°, and the negative sine turns the axis from up to down. For -90° only the
  // sine is negative, which gives 90° about down.
  const Case cases[] = {
      {30, Vector3::Up(), 30, Vector3::Up()},
      {90, {0, 3, 0}, 90, Vector3::Up()},  // the axis is normalised
      {179, diag, 179, diag},
      {181, diag, 181, diag},  // the long way round: negative scalar part
      {270, Vector3::Right(), 270, Vector3::Right()},
      {359, Vector3::Forward(), 359, Vector3::Forward()},
      {-90, Vector3::Up(), 90, Vector3::Down()},  // a negative turn reads back about the opposite axis
      {450, Vector3::Up(), 270, Vector3::Down()},  // past a full turn the quaternion flips sign
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " about " << c.axis);
    Quaternion q = Quaternion::AngleAxis(c.angle, c.axis);
    EXPECT_TRUE(IsUnit(q));
    // No row expects -1, so a read-back that left the angle unset would fail.
    float angle = -1;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, c.expectAngle, 0.01f);
    EXPECT_TRUE(VecNear(axis, c.expectAxis, 1e-4f));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(angle, axis), q, 0.01f));
  }
}

TEST(Quaternion, NegatedQuaternionReadsAsTheLongWayRound) {
  Quaternion q = Quaternion::AngleAxis(30, Vector3::Up());
  // Negating all four components keeps the rotation but changes how it reads: w goes from cos 15°
  // ≈ 0.966 to -0.966, and twice the arccosine of that is 330°.
  Quaternion neg{-q.x, -q.y, -q.z, -q.w};
  float angle = 0;
  Vector3 axis;
  neg.ToAngleAxis(angle, axis);
  // 330° about down: the same turn as 30° about up, the long way round.
  EXPECT_NEAR(angle, 330.0f, 0.01f);
  EXPECT_TRUE(VecNear(axis, Vector3::Down(), 1e-6f));

  // With a zero vector part there is no axis to recover. The direction is left open, but it must
  // still have unit length so that callers can use it.
  Quaternion{0, 0, 0, -1}.ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 360.0f, 0.01f);
  EXPECT_NEAR(axis.Magnitude(), 1.0f, 1e-6f);
  Quaternion::Identity().ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_NEAR(axis.Magnitude(), 1.0f, 1e-6f);
}

TEST(Quaternion, SmallTurnsReadBackAccurately) {
  // The rotation controllers feed small errors through this; written either way round.
  const Vector3 axis = Vector3{0.2f, 1, -0.4f}.Normalized();
  // At 0.01° the cosine of the half angle is about 1 - 3.8e-9, which rounds to 1 in single
  // precision, so an angle taken from the scalar part alone would come back as 0. The vector part,
  // about 8.7e-5 long, still carries it.
  for (float deg : {0.5f, 0.05f, 0.01f}) {
    SCOPED_TRACE(testing::Message() << deg << " deg");
    Quaternion q = Quaternion::AngleAxis(deg, axis);
    float angle = 0;
    Vector3 a;
    q.ToAngleAxis(angle, a);
    EXPECT_NEAR(angle, deg, deg * 1e-3f);
    EXPECT_TRUE(VecNear(a, axis, 1e-3f));
    Quaternion{-q.x, -q.y, -q.z, -q.w}.ToAngleAxis(angle, a);
    EXPECT_NEAR(360.0f - angle, deg, deg * 1e-3f);
    EXPECT_TRUE(VecNear(a, -axis, 1e-3f));
  }
}

TEST(Quaternion, AngleAxisWithZeroAxisIsIdentity) {
  // Using the zero axis as it stands would give a zero vector part with w = cos 22.5° ≈ 0.924,
  // which is not a unit quaternion.
  EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity());
}

// The rows keep to the ends and the midpoint, where blending components and then normalising
// agrees with a constant-speed turn, so plain angles can serve as expected values.
TEST(Quaternion, NlerpTable) {
  const Quaternion id = Quaternion::Identity();
  const Quaternion up90 = Quaternion::AngleAxis(90, Vector3::Up());
  // Its dot product with identity is negative (w ≈ -0.707), so blending the components without
  // flipping one side would go the long way round.
  const Quaternion up90Negated{-up90.x, -up90.y, -up90.z, -up90.w};
  const Quaternion up170 = Quaternion::AngleAxis(170, Vector3::Up());
  // The two are about (0, 0.996, 0, 0.087) and (0, -0.996, 0, 0.087). Their dot product is
  // negative, so one is flipped, and the scalar parts then cancel at the midpoint, leaving a half
  // turn about up.
  const Quaternion down170 = Quaternion::AngleAxis(170, Vector3::Down());
  struct Case {
    const char* name;
    Quaternion a, b;
    float t;
    Quaternion expected;
  };
  const Case cases[] = {
      {"midpoint", id, up90, 0.5f, Quaternion::AngleAxis(45, Vector3::Up())},
      {"midpoint, b negated: still the short way", id, up90Negated, 0.5f, Quaternion::AngleAxis(45, Vector3::Up())},
      {"a negated", up90Negated, id, 0.5f, Quaternion::AngleAxis(45, Vector3::Up())},
      // 170° one way and 170° the other are 20° apart through 180°.
      {"across the half turn", up170, down170, 0.5f, Quaternion::AngleAxis(180, Vector3::Up())},
      {"t = 0", id, up90, 0.0f, id},
      {"t = 1", id, up90Negated, 1.0f, up90},
      {"t below 0 clamps", id, up90, -1.0f, id},
      {"t above 1 clamps", id, up90, 2.0f, up90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Quaternion r = Quaternion::Lerp(c.a, c.b, c.t);
    EXPECT_TRUE(IsUnit(r));
    EXPECT_TRUE(SameRotation(r, c.expected, 0.01f));
  }
}

TEST(Quaternion, LookRotationTable) {
  const float s = std::sqrt(0.5f);
  struct Case {
    const char* name;
    Vector3 forward, up;
    Vector3 expectUp;  // where the result takes +y
  };
  // The hint counts only by its part across forward: (1, 1, 5) against forward loses its z and
  // leaves (1, 1, 0), which normalises to (s, s, 0). Pitching down by 45° tips up towards the
  // front, to (0, s, s).
  const Case cases[] = {
      {"identity", Vector3::Forward(), Vector3::Up(), Vector3::Up()},
      {"right", Vector3::Right(), Vector3::Up(), Vector3::Up()},
      {"back", Vector3::Back(), Vector3::Up(), Vector3::Up()},
      {"diagonal, unnormalised", {3, 0, 3}, {0, 2, 0}, Vector3::Up()},
      {"pitched down", {0, -1, 1}, Vector3::Up(), {0, s, s}},
      {"rolled: up hint along right", Vector3::Forward(), Vector3::Right(), Vector3::Right()},
      {"up hint not perpendicular", Vector3::Forward(), {1, 1, 5}, {s, s, 0}},
      // Only a hair of the hint lies across forward, but that hair still sets the roll.
      {"hint a hair off forward", Vector3::Up(), {3e-6f, 1, 0}, Vector3::Right()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(VecNear(q * Vector3::Forward(), c.forward.Normalized(), 1e-5f));
    // Forward alone would leave the roll free; checking where up goes as well fixes the whole
    // rotation.
    EXPECT_TRUE(VecNear(q * Vector3::Up(), c.expectUp, 1e-4f));
  }
}

TEST(Quaternion, LookRotationWithUpParallelToForwardStillFaces) {
  // A hint parallel to forward says nothing about roll, so only the facing is checked. Vertical
  // and horizontal directions are both listed, because a fixed substitute hint of up or forward
  // would itself be parallel in some rows.
  const Vector3 forwards[] = {Vector3::Up(), Vector3::Down(), Vector3::Forward(), Vector3::Back(), {0, 2, 0}};
  for (Vector3 f : forwards) {
    SCOPED_TRACE(testing::Message() << "forward " << f);
    Quaternion q = Quaternion::LookRotation(f, f);
    EXPECT_TRUE(q.IsFinite());
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(VecNear(q * Vector3::Forward(), f.Normalized(), 1e-5f));
  }
  Quaternion q = Quaternion::LookRotation(Vector3::Up());  // the default hint is up
  EXPECT_TRUE(VecNear(q * Vector3::Forward(), Vector3::Up(), 1e-5f));
  EXPECT_TRUE(VecNear(Quaternion::LookRotation(Vector3::Right(), Vector3::Zero()) * Vector3::Forward(),
                      Vector3::Right(), 1e-5f));
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

TEST(Quaternion, EulerAppliesRollThenPitchThenYaw) {
  EXPECT_TRUE(VecNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down(), 1e-6f));
  EXPECT_TRUE(VecNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right(), 1e-6f));
  EXPECT_TRUE(VecNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up(), 1e-6f));
  // The rightmost factor acts first: roll by -60° about forward, then pitch by 25° about right,
  // then yaw by 40° about up. Euler takes the same angles as (pitch, yaw, roll).
  Quaternion composed = Quaternion::AngleAxis(40, Vector3::Up()) * Quaternion::AngleAxis(25, Vector3::Right()) *
                        Quaternion::AngleAxis(-60, Vector3::Forward());
  EXPECT_TRUE(SameRotation(Quaternion::Euler(25, 40, -60), composed, 1e-3f));
  EXPECT_TRUE(SameRotation(Quaternion::Euler(Vector3{25, 40, -60}), composed, 1e-3f));
}

TEST(Quaternion, EulerRoundTripTable) {
  struct Case {
    Vector3 in;
    bool exact;  // away from the poles the same angles come back (wrapped to 0..360)
  };
  // At a pitch of ±90° yaw and roll turn about the same line, so many triples describe one
  // rotation: (90, 30, 45) equals (90, 345, 0), since only yaw minus roll counts there. Rows at or
  // very near a pole therefore compare rotations, not angles.
  const Case cases[] = {
      {{0, 0, 0}, true},        {{30, 45, 60}, true},     {{-30, 200, -10}, true}, {{10, 359, 181}, true},
      {{80, 10, 30}, true},     {{89.5f, 10, 30}, true},  {{89.3f, 40, -70}, true}, {{-89.5f, 10, 30}, true},
      {{89.99f, 20, 50}, false}, {{90, 0, 0}, false},      {{90, 30, 45}, false},    {{-90, 120, 10}, false},
      {{270, 0, 15}, false},    {{0, 0, 180}, true},
  };
  auto wrap = [](float d) {
    // fmod keeps the sign of its first argument, so -30 stays -30 and needs the added turn to
    // become 330.
    float r = std::fmod(d, 360.0f);
    return r < 0 ? r + 360.0f : r;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.in);
    Quaternion q = Quaternion::Euler(c.in);
    Vector3 e = q.EulerAngles();
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.02f)) << "read back " << e;
    if (c.exact) {
      EXPECT_TRUE(VecNear(e, {wrap(c.in.x), wrap(c.in.y), wrap(c.in.z)}, 0.01f));
    }
  }
}

TEST(Quaternion, InverseUndoesTheRotation) {
  Quaternion q = Quaternion::Euler(20, -130, 75);
  Vector3 v{1, 2, -3};
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity(), 1e-3f));
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::Identity(), 1e-3f));
  EXPECT_TRUE(VecNear(Quaternion::Inverse(q) * (q * v), v, 1e-5f));
  // A non-unit quaternion has the true inverse, not just the conjugate.
  Quaternion scaled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
  // The scaled quaternion has squared length 4, so multiplying by the bare conjugate would give w
  // = 4; dividing by the squared length brings it to 1.
  Quaternion p = scaled * Quaternion::Inverse(scaled);
  EXPECT_NEAR(p.w, 1.0f, 1e-5f);
  EXPECT_NEAR(Vector3(p.x, p.y, p.z).Magnitude(), 0.0f, 1e-5f);
  EXPECT_EQ(Quaternion::Inverse({0, 0, 0, 0}), Quaternion::Identity());
}

TEST(Quaternion, AngleBetweenRotations) {
  Quaternion a = Quaternion::AngleAxis(10, Vector3::Up());
  Quaternion b = Quaternion::AngleAxis(100, Vector3::Up());
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 0.01f);
  // Negating b makes the dot product about -0.707 instead of 0.707. Its sign has to be ignored, or
  // the same pair would read as 270° apart.
  EXPECT_NEAR(Quaternion::Angle(a, {-b.x, -b.y, -b.z, -b.w}), 90.0f, 0.01f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(270, Vector3::Up())), 90.0f, 0.01f);
  // Exactly 0 is asked for: a dot product one float step below 1 would already read as about
  // 0.04°.
  EXPECT_EQ(Quaternion::Angle(a, a), 0.0f);
}

TEST(Quaternion, NormalizeAndFiniteChecks) {
  // The length is 5, so the components become 3/5 and 4/5.
  Quaternion n = Quaternion::Normalize({0, 3, 0, 4});
  EXPECT_NEAR(n.y, 0.6f, 1e-6f);
  EXPECT_NEAR(n.w, 0.8f, 1e-6f);
  EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::Identity());
  EXPECT_FALSE(Quaternion(0, NAN, 0, 1).IsFinite());
  EXPECT_TRUE(Quaternion::Identity().IsFinite());
}
