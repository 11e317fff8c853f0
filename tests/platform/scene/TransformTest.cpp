/*
 * Checks how a transform's local position, rotation and scale combine with its parent's, and what
 * moving it to a different parent preserves. Each test starts from a fresh scene holding a turned,
 * scaled parent with a pitched child, plus a separate root. The tests read world values through
 * the child, write them back and compare the local values, then move the child between parents.
 * The last test observes the journal to see which hooks a move triggers. Comparisons use
 * tolerances where rotations bring in rounding.
 */
#include <gtest/gtest.h>

#include "tests/platform/core/MathExpect.h"
#include "tests/platform/scene/SceneFixture.h"

using namespace platform;
using namespace platform::test;

namespace {

class TransformTest : public SceneTest {
 protected:
  TransformTest() {
    parent.transform().SetLocalPosition({1, 2, 3});
    parent.transform().SetLocalRotation(Quaternion::AngleAxis(90, Vector3::Up()));
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({1, 0, 0});
    child.transform().SetLocalRotation(Quaternion::AngleAxis(90, Vector3::Right()));
  }
  // The scene is a base-class member, so it exists before these references bind. Parent must stay
  // declared before child, whose initializer uses it; the constructor body poses both afterwards.
  SceneObject& parent = scene.CreateObject("parent");
  SceneObject& child = scene.CreateObject("child", &parent.transform());
  SceneObject& other = scene.CreateObject("other");
};

}  // namespace

TEST_F(TransformTest, WorldPoseComposesTheParents) {
  Transform& t = child.transform();
  // (1, 0, 0) scaled by 2 is (2, 0, 0), turned 90° about up is (0, 0, -2), then moved by (1, 2, 3).
  EXPECT_TRUE(VecNear(t.Position(), {1, 2, 1}, 1e-5f));
  EXPECT_TRUE(SameRotation(t.Rotation(), Quaternion::AngleAxis(90, Vector3::Up()) *
                                             Quaternion::AngleAxis(90, Vector3::Right()), 1e-3f));
  EXPECT_TRUE(VecNear(t.LossyScale(), {2, 2, 2}, 0));
  EXPECT_TRUE(VecNear(t.Forward(), Vector3::Down(), 1e-5f));  // pitched down, then turned: still down
  // The pitch takes up to forward, and the parent's turn takes forward to right.
  EXPECT_TRUE(VecNear(t.Up(), Vector3::Right(), 1e-5f));
  EXPECT_TRUE(VecNear(t.Right(), Vector3::Back(), 1e-5f));
  EXPECT_EQ(t.Parent(), &parent.transform());
  EXPECT_EQ(&parent.transform().GetChild(0), &t);
}

TEST_F(TransformTest, PointsAndMatricesAgree) {
  Transform& t = child.transform();
  // Uneven scale makes a wrong order of scale and rotation visible. For example, (0.5, -2, 4)
  // scales to (0.5, -6, 2), pitches to (0.5, -2, -6), and the parent then brings it to (-11, -2,
  // 0).
  t.SetLocalScale({1, 3, 0.5f});
  const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 4}};
  for (Vector3 p : points) {
    SCOPED_TRACE(testing::Message() << "point " << p);
    Vector3 world = t.TransformPoint(p);
    EXPECT_TRUE(VecNear(t.LocalToWorldMatrix().MultiplyPoint(p), world, 1e-5f));
    EXPECT_TRUE(VecNear(t.InverseTransformPoint(world), p, 1e-5f));
    EXPECT_TRUE(VecNear(t.WorldToLocalMatrix().MultiplyPoint(world), p, 1e-4f));
    EXPECT_TRUE(VecNear(t.InverseTransformDirection(t.TransformDirection(p)), p, 1e-5f));
  }
  EXPECT_TRUE(VecNear(t.TransformPoint(Vector3::Zero()), t.Position(), 1e-6f));
  EXPECT_TRUE(VecNear(t.TransformDirection(Vector3::Forward()), t.Forward(), 1e-6f));
}

TEST_F(TransformTest, WorldSettersWriteTheRightLocalValues) {
  Transform& t = child.transform();
  t.SetPosition({5, -1, 2});
  EXPECT_TRUE(VecNear(t.Position(), {5, -1, 2}, 1e-5f));
  // Undo the parent: (4, -3, -1) relative, turned back -90° about up is (1, -3, 4), then halved.
  EXPECT_TRUE(VecNear(t.LocalPosition(), {0.5f, -1.5f, 2}, 1e-5f));
  Quaternion world = Quaternion::Euler(10, 20, 30);
  t.SetRotation(world);
  EXPECT_TRUE(SameRotation(t.Rotation(), world, 1e-3f));
  // Both values must be converted through the parent: world identity here means a local turn of
  // -90° about up.
  t.SetPositionAndRotation({0, 0, 0}, Quaternion::Identity());
  EXPECT_TRUE(VecNear(t.Position(), {0, 0, 0}, 1e-5f));
  EXPECT_TRUE(SameRotation(t.Rotation(), Quaternion::Identity(), 1e-3f));
  // On a root, world and local are the same.
  other.transform().SetPosition({7, 8, 9});
  EXPECT_EQ(other.transform().LocalPosition(), Vector3(7, 8, 9));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPose) {
  Transform& t = child.transform();
  other.transform().SetLocalPosition({-3, 0, 1});
  other.transform().SetLocalRotation(Quaternion::AngleAxis(-30, Vector3::Forward()));
  other.transform().SetLocalScale({1, 4, 1});
  t.SetLocalRotation(Quaternion::Identity());
  // These are copies taken before the move, so they stay fixed while the transform changes.
  Vector3 pos = t.Position();
  Quaternion rot = t.Rotation();
  Vector3 scale = t.LossyScale();

  // World scale is not compared under this parent: with rotation and uneven scale combined, a
  // local scale cannot in general reproduce it. It is compared again once the child is a root.
  t.SetParent(&other.transform());
  EXPECT_EQ(t.Parent(), &other.transform());
  EXPECT_TRUE(VecNear(t.Position(), pos, 1e-5f));
  EXPECT_TRUE(SameRotation(t.Rotation(), rot, 1e-3f));

  t.SetParent(nullptr);
  EXPECT_EQ(t.Parent(), nullptr);
  EXPECT_TRUE(VecNear(t.Position(), pos, 1e-5f));
  EXPECT_TRUE(SameRotation(t.Rotation(), rot, 1e-3f));
  EXPECT_TRUE(VecNear(t.LossyScale(), scale, 1e-5f));
  EXPECT_TRUE(VecNear(t.LocalPosition(), pos, 1e-5f));
  // The detached child now counts as a root beside parent and other.
  EXPECT_EQ(scene.RootCount(), 3);
}

TEST_F(TransformTest, SetParentWithoutWorldPoseKeepsTheLocalValues) {
  Transform& t = child.transform();
  Vector3 local = t.LocalPosition();
  t.SetParent(&other.transform(), false);
  EXPECT_EQ(t.LocalPosition(), local);
  // The world position therefore jumps from (1, 2, 1) to (1, 0, 0).
  EXPECT_TRUE(VecNear(t.Position(), local, 1e-6f));  // other is at the origin
  EXPECT_EQ(parent.ChildCount(), 0);
  EXPECT_EQ(other.ChildCount(), 1);
}

TEST_F(TransformTest, SetParentRefusesACycle) {
  SceneObject& grandchild = scene.CreateObject("grandchild", &child.transform());
  // A refused move leaves the hierarchy as it was, whether the new parent is a descendant or, as
  // below, the object itself.
  parent.transform().SetParent(&grandchild.transform());
  EXPECT_EQ(parent.Parent(), nullptr);
  parent.transform().SetParent(&parent.transform());
  EXPECT_EQ(parent.Parent(), nullptr);
  EXPECT_EQ(grandchild.Parent(), &child);
}

TEST_F(TransformTest, SetParentCarriesTheActiveState) {
  AddProbe(child, "child");
  other.SetActive(false);
  // Drops the hooks logged during setup, so the next comparison sees only what the move causes.
  journal.Take();
  child.transform().SetParent(&other.transform());
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"child.OnDisable"}));
  // No frame runs in this test, so the hook comes from the move itself, and the exact list shows
  // OnCreate is not repeated.
  child.transform().SetParent(&parent.transform());
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"child.OnEnable"}));
}
