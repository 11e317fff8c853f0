/*
 * Checks the matrix type against independent routes to the same answer: its separate factors,
 * direct quaternion and vector arithmetic, and its raw storage. Composed results are compared
 * within a tolerance, because the two routes round differently.
 */
#include <gtest/gtest.h>

#include "platform/core/Matrix4x4.h"
#include "tests/platform/core/MathExpect.h"

using namespace platform;

namespace {

::testing::AssertionResult MatrixNear(const Matrix4x4& a, const Matrix4x4& b, float tol) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(a(r, c) - b(r, c)) > tol)
        return ::testing::AssertionFailure() << "element (" << r << ", " << c << "): " << a(r, c) << " vs " << b(r, c);
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Matrix4x4, TrsMatchesScaleThenRotateThenTranslate) {
  struct Case {
    Vector3 t;
    Quaternion r;
    Vector3 s;
  };
  // The last case combines an axis that is not of unit length with unequal scales, one of them
  // negative, so it also mirrors.
  const Case cases[] = {
      {{0, 0, 0}, Quaternion::Identity(), {1, 1, 1}},
      {{1, -2, 3}, Quaternion::Euler(30, 60, -45), {1, 1, 1}},
      {{0.5f, 4, -1}, Quaternion::AngleAxis(200, {1, 1, 0}), {2, 0.5f, -3}},
  };
  const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.3f, -1.2f, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t << " r " << c.r << " s " << c.s);
    Matrix4x4 m = Matrix4x4::TRS(c.t, c.r, c.s);
    EXPECT_TRUE(MatrixNear(m, Matrix4x4::Translate(c.t) * Matrix4x4::Rotate(c.r) * Matrix4x4::Scale(c.s), 1e-5f));
    for (Vector3 p : points) {
      EXPECT_TRUE(VecNear(m.MultiplyPoint(p), c.r * Vector3::Scale(c.s, p) + c.t, 1e-5f));
      // A vector is a direction, so the translation is left out of the expected value.
      EXPECT_TRUE(VecNear(m.MultiplyVector(p), c.r * Vector3::Scale(c.s, p), 1e-5f));
    }
    EXPECT_TRUE(MatrixNear(m.Inverse() * m, Matrix4x4::Identity(), 1e-5f));
    EXPECT_TRUE(VecNear(m.Inverse().MultiplyPoint(m.MultiplyPoint({1, 2, 3})), {1, 2, 3}, 1e-4f));
  }
}

TEST(Matrix4x4, IsColumnMajorOnColumnVectors) {
  Matrix4x4 t = Matrix4x4::Translate({7, 8, 9});
  // Element (r, c) sits at m[4 * c + r], so the translation column, c = 3, fills m[12] to m[14].
  EXPECT_EQ(t.m[12], 7.0f);
  EXPECT_EQ(t.m[13], 8.0f);
  EXPECT_EQ(t.m[14], 9.0f);
  EXPECT_EQ(t(0, 3), 7.0f);
  Matrix4x4 tt = t.Transposed();
  EXPECT_EQ(tt(3, 0), 7.0f);
  EXPECT_EQ(tt(0, 3), 0.0f);
}

TEST(Matrix4x4, PerspectiveDivideAndSingularInverse) {
  // Relies on a new matrix being the identity. With the two changes w equals z, so (2, 4, 2) is
  // divided by 2 and gives (1, 2, 1).
  Matrix4x4 p;
  p(3, 2) = 1;  // w = z
  p(3, 3) = 0;
  EXPECT_TRUE(VecNear(p.MultiplyPoint({2, 4, 2}), {1, 2, 1}, 1e-6f));
  // A zero scale has no inverse; the identity comes back instead.
  EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Identity());
}
