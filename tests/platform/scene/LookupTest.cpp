#include <gtest/gtest.h>

#include "tests/platform/scene/SceneFixture.h"

using namespace platform;
using namespace platform::test;

namespace {

std::vector<int> Ids(const std::vector<Marker*>& markers) {
  std::vector<int> ids;
  for (const Marker* m : markers) ids.push_back(m->id);
  return ids;
}

// root
//  ├─ a        Marker 1
//  │   ├─ a1   Marker 2
//  │   └─ a2   (inactive) Marker 3
//  │       └─ a2x  Marker 4 (active itself, but below an inactive object)
//  ├─ b        Marker 5, SubMarker 6
//  └─ c        (inactive) Marker 7
class LookupTest : public SceneTest {
 protected:
  LookupTest() {
    root = &scene.CreateObject("root");
    // Created out of hierarchy order, so that hierarchy order and creation order differ.
    b = &scene.CreateObject("b", &root->transform());
    a = &scene.CreateObject("a", &root->transform());
    b->transform().SetParent(nullptr);
    b->transform().SetParent(&root->transform());  // b now after a among root's children
    c = &scene.CreateObject("c", &root->transform());
    a1 = &scene.CreateObject("a1", &a->transform());
    a2 = &scene.CreateObject("a2", &a->transform());
    a2x = &scene.CreateObject("a2x", &a2->transform());
    b->AddComponent<Marker>(5);
    b->AddComponent<SubMarker>(6);
    a->AddComponent<Marker>(1);
    a1->AddComponent<Marker>(2);
    a2->AddComponent<Marker>(3);
    a2x->AddComponent<Marker>(4);
    c->AddComponent<Marker>(7);
    a2->SetActive(false);
    c->SetActive(false);
  }
  SceneObject *root, *a, *a1, *a2, *a2x, *b, *c;
};

}  // namespace

TEST_F(LookupTest, ChildrenAreSearchedDepthFirstInHierarchyOrder) {
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>()), (std::vector<int>{1, 2, 5, 6}));
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>(true)), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 1);
  EXPECT_EQ(b->GetComponentInChildren<SubMarker>()->id, 6);
  EXPECT_EQ(root->GetComponentInChildren<Unrelated>(), nullptr);
  std::vector<Marker*> out{nullptr};  // the out-parameter form appends
  a->GetComponentsInChildren(out);
  EXPECT_EQ(out.size(), 3u);
}

TEST_F(LookupTest, InactiveObjectsAndTheirSubtreesAreSkipped) {
  EXPECT_EQ(a2->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(a2x->GetComponentInChildren<Marker>(), nullptr);  // active itself, inactive in the hierarchy
  EXPECT_TRUE(a2->GetComponentsInChildren<Marker>().empty());
  EXPECT_EQ(a2->GetComponentInChildren<Marker>(true)->id, 3);
  EXPECT_EQ(a2x->GetComponentInChildren<Marker>(true)->id, 4);
  // The object's own look-up ignores the active flags.
  EXPECT_EQ(c->GetComponent<Marker>()->id, 7);
  EXPECT_EQ(a2x->GetComponentInParent<Marker>()->id, 4);
  a2->SetActive(true);
  EXPECT_EQ(Ids(a->GetComponentsInChildren<Marker>()), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(LookupTest, DisabledComponentsAreStillFound) {
  a->GetComponent<Marker>()->SetEnabled(false);
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 1);
  EXPECT_EQ(scene.FindObjectOfType<Marker>()->id, 5);
}

TEST_F(LookupTest, WholeSceneLookUpsSeeActiveObjectsInCreationOrder) {
  EXPECT_EQ(scene.FindObjectOfType<Marker>()->id, 5);
  EXPECT_EQ(Ids(scene.FindObjectsOfType<Marker>()), (std::vector<int>{5, 6, 1, 2}));
  EXPECT_EQ(scene.FindObjectOfType<SubMarker>()->id, 6);
  b->SetActive(false);
  EXPECT_EQ(scene.FindObjectOfType<Marker>()->id, 1);
  EXPECT_EQ(scene.FindObjectOfType<SubMarker>(), nullptr);
  root->SetActive(false);
  EXPECT_EQ(scene.FindObjectOfType<Marker>(), nullptr);
}

TEST_F(LookupTest, ReparentingChangesHierarchyOrder) {
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>()), (std::vector<int>{5, 6, 1, 2}));
  EXPECT_EQ(a2x->GetComponentInParent<SubMarker>()->id, 6);
  a->transform().SetParent(nullptr);
  EXPECT_EQ(scene.RootCount(), 2);
  EXPECT_EQ(&scene.Root(1), a);
}

TEST_F(LookupTest, DeactivatedThenDestroyedIsNotFoundWhilePending) {
  // Deactivate before destroying, so a search in the same frame cannot find what is about to go.
  a->SetActive(false);
  scene.Destroy(*a);
  EXPECT_TRUE(a->IsDestroyPending());
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 5);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true)->id, 1);  // still there until the end of the frame
  scene.EndOfFrame();
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>(true)), (std::vector<int>{5, 6, 7}));
}

TEST_F(LookupTest, FindFollowsSlashSeparatedPaths) {
  EXPECT_EQ(root->Find("a/a2/a2x"), a2x);
  EXPECT_EQ(root->Find("a//a1/"), a1);
  EXPECT_EQ(root->Find(""), root);
  EXPECT_EQ(root->Find("a/nothing"), nullptr);
  EXPECT_EQ(root->Find("a2"), nullptr);  // not a direct child
}

// The kept per-type lists follow every change of the component set: a look-up made before a
// component is added, or destroyed at the end of a frame, never answers from the old list.
TEST_F(LookupTest, WholeSceneLookUpsFollowAddedAndDestroyedComponents) {
  const auto visited = [this] {
    std::vector<int> ids;
    scene.ForEachObjectOfType<Marker>([&ids](Marker& m) { ids.push_back(m.id); });
    return ids;
  };
  EXPECT_EQ(visited(), (std::vector<int>{5, 6, 1, 2}));
  a1->AddComponent<SubMarker>(8);
  EXPECT_EQ(visited(), (std::vector<int>{5, 6, 1, 2, 8}));
  EXPECT_EQ(Ids(scene.FindObjectsOfType<Marker>()), (std::vector<int>{5, 6, 1, 2, 8}));
  scene.Destroy(*b->GetComponent<SubMarker>());
  scene.Destroy(*a);
  EXPECT_EQ(visited(), (std::vector<int>{5, 6, 1, 2, 8}));  // pending until the end of the frame
  scene.EndOfFrame();
  EXPECT_EQ(visited(), (std::vector<int>{5}));
  EXPECT_EQ(scene.FindObjectOfType<SubMarker>(), nullptr);
  c->SetActive(true);  // activation is read at each look-up, not kept
  EXPECT_EQ(visited(), (std::vector<int>{5, 7}));
}
