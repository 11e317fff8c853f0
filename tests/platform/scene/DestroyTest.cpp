/*
 * Checks when destroyed objects and components really go away, and which hooks run on the way. A
 * call to Destroy only marks its target; the end of the frame, reached through Frames(n) or
 * EndOfFrame(), runs the OnDestroy hooks and then frees the memory. Probes write their hooks to a
 * journal as "tag.Hook", so a count of 1 proves a hook ran exactly once, and a Ref turns false
 * once its target is gone. Several tests act from inside OnDestroy, where the subtree is already
 * on its way out and the rules for reparenting are stricter.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/platform/scene/SceneFixture.h"

using namespace platform;
using namespace platform::test;

TEST_F(SceneTest, DestroyIsDeferredToTheEndOfTheFrame) {
  SceneObject& root = scene.CreateObject("root");
  SceneObject& victim = scene.CreateObject("victim", &root.transform());
  Marker& marker = victim.AddComponent<Marker>(1);
  Ref<SceneObject> objectRef(victim);
  Ref<Marker> componentRef(marker);
  Ref<Component> baseRef = componentRef;
  Ref<Transform> transformRef(victim.transform());

  Probe& killer = AddProbe(root, "killer");
  killer.recordTicks = false;
  bool seenInLateFrame = false;
  killer.onFrame = [&](Probe&) {
    // Fires in the second frame only, so the checks after the first Frames(1) still find every Ref
    // alive.
    if (Time::frameCount() == 2) scene.Destroy(victim);
  };
  killer.onLateFrame = [&](Probe&) {
    // A pending object must still be found from the scene and from its parent for the rest of the
    // frame. The result is kept in a flag because the victim is gone by the time Frames returns.
    if (Time::frameCount() == 2)
      seenInLateFrame = scene.FindObjectOfType<Marker>() == &marker && root.GetComponentInChildren<Marker>() == &marker &&
                        victim.IsDestroyPending() && objectRef && componentRef && transformRef;
  };
  Frames(1);
  EXPECT_TRUE(objectRef && componentRef && baseRef && transformRef);
  Frames(1);
  EXPECT_TRUE(seenInLateFrame);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_FALSE(baseRef);
  EXPECT_FALSE(transformRef);
  EXPECT_EQ(componentRef.Get(), nullptr);
  // Raw still holds the old address after the target is freed: good for comparing, not for
  // dereferencing.
  EXPECT_EQ(componentRef.Raw(), &marker);  // identity kept for compares
  EXPECT_EQ(root.ChildCount(), 0);
  EXPECT_EQ(scene.FindObjectOfType<Marker>(), nullptr);
  // A dead Ref compares equal to an empty one, although its target once existed.
  EXPECT_TRUE(objectRef == Ref<SceneObject>());
}

TEST_F(SceneTest, DestroyingAComponentLeavesItsObject) {
  SceneObject& o = scene.CreateObject("o");
  Probe& p = AddProbe(o, "p");
  Marker& m = o.AddComponent<Marker>(1);
  Ref<Probe> pRef(p);
  scene.Destroy(p);
  scene.Destroy(p);  // twice is once
  Frames(1);
  EXPECT_EQ(journal.Count("p.OnDestroy"), 1);
  EXPECT_FALSE(pRef);
  // Only the Marker is left; the transform is not part of this count.
  EXPECT_EQ(o.ComponentCount(), 1);
  EXPECT_EQ(o.GetComponent<Marker>(), &m);
  EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
  Frames(1);
  // Still 1 after two frames: the probe ticked in the first, though already pending, and not in
  // the second.
  EXPECT_EQ(journal.Count("p.OnFrame"), 1);
}

TEST_F(SceneTest, ComponentAndItsObjectDestroyedInOneFrame) {
  for (bool componentFirst : {true, false}) {
    SCOPED_TRACE(componentFirst ? "component first" : "object first");
    // Empties the journal, so the counts of 1 below hold for the second pass too.
    journal.Take();
    SceneObject& o = scene.CreateObject("o");
    Probe& p = AddProbe(o, "p");
    AddProbe(o, "q");
    Ref<SceneObject> ref(o);
    if (componentFirst) scene.Destroy(p);
    scene.Destroy(o);
    if (!componentFirst) scene.Destroy(p);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal.Count("p.OnDestroy"), 1);
    EXPECT_EQ(journal.Count("q.OnDestroy"), 1);
    EXPECT_EQ(journal.Count("p.OnDisable"), 1);
  }
}

TEST_F(SceneTest, ParentAndChildDestroyedInOneFrame) {
  for (bool childFirst : {true, false}) {
    SCOPED_TRACE(childFirst ? "child first" : "parent first");
    journal.Take();
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = scene.CreateObject("child", &parent.transform());
    SceneObject& grandchild = scene.CreateObject("grandchild", &child.transform());
    AddProbe(parent, "parent");
    AddProbe(child, "child");
    AddProbe(grandchild, "grandchild");
    Ref<SceneObject> gRef(grandchild);
    // The child is reached twice, by its own Destroy and through its parent, and must get its
    // hooks once in either order. The grandchild is reached only through its ancestors.
    if (childFirst) scene.Destroy(child);
    scene.Destroy(parent);
    if (!childFirst) scene.Destroy(child);
    Frames(1);
    EXPECT_FALSE(gRef);
    for (const char* tag : {"parent", "child", "grandchild"}) {
      EXPECT_EQ(journal.Count(std::string(tag) + ".OnDestroy"), 1) << tag;
    }
    EXPECT_EQ(scene.RootCount(), 0);
  }
}

TEST_F(SceneTest, OnDestroySeesItsNeighboursWholeAndCanDestroyMore) {
  SceneObject& level = scene.CreateObject("level");
  SceneObject& fighter = scene.CreateObject("fighter", &level.transform());
  SceneObject& outside = scene.CreateObject("outside");
  Marker& marker = fighter.AddComponent<Marker>(3);
  Probe& p = AddProbe(level, "level");
  AddProbe(outside, "outside");
  bool neighbourAlive = false;
  p.onDestroy = [&](Probe& self) {
    neighbourAlive = Ref<Marker>(marker) && self.object().GetComponentInChildren<Marker>(true) == &marker;
    scene.Destroy(outside);  // one more, in the same end of frame
  };
  Ref<SceneObject> outsideRef(outside);
  scene.Destroy(level);
  // Called directly, so no other frame follows: this one call must also finish the Destroy that
  // the hook adds.
  scene.EndOfFrame();
  EXPECT_TRUE(neighbourAlive);
  EXPECT_FALSE(outsideRef);
  EXPECT_EQ(journal.Count("outside.OnDestroy"), 1);
  EXPECT_EQ(scene.RootCount(), 0);
}

TEST_F(SceneTest, ReparentingOutOfADyingSubtreeIsRefused) {
  // An OnDestroy that tries to save a child: the child has had its hooks and goes with the rest.
  LogCapture log;
  SceneObject& dying = scene.CreateObject("dying");
  SceneObject& child = scene.CreateObject("child", &dying.transform());
  SceneObject& keeper = scene.CreateObject("keeper");
  AddProbe(child, "child");
  Probe& p = AddProbe(dying, "dying");
  // Were this allowed, the keeper would own a child whose OnDestroy has already run.
  p.onDestroy = [&](Probe&) { child.transform().SetParent(&keeper.transform()); };
  Ref<SceneObject> childRef(child);
  scene.Destroy(dying);
  Frames(1);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(keeper.ChildCount(), 0);
  EXPECT_EQ(journal.Count("child.OnDestroy"), 1);
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "being destroyed"), 1);
}

TEST_F(SceneTest, ReparentingIntoADyingSubtreeIsRefused) {
  // An OnDestroy that moves a live object under the dying one: it would be freed with no hooks.
  LogCapture log;
  SceneObject& dying = scene.CreateObject("dying");
  SceneObject& outsider = scene.CreateObject("outsider");
  AddProbe(outsider, "outsider");
  Probe& p = AddProbe(dying, "dying");
  p.onDestroy = [&](Probe&) { outsider.transform().SetParent(&dying.transform()); };
  Ref<SceneObject> outsiderRef(outsider);
  scene.Destroy(dying);
  Frames(1);
  // Must stop the test on failure, since the lines below use the outsider itself.
  ASSERT_TRUE(outsiderRef);
  EXPECT_EQ(outsider.Parent(), nullptr);
  // Drops the first frame's tick, so the count of 1 proves the outsider still runs afterwards.
  journal.Take();
  Frames(1);
  EXPECT_EQ(journal.Count("outsider.OnFrame"), 1);
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "being destroyed"), 1);
}

TEST_F(SceneTest, ObjectsMadeByOnDestroyUnderTheDyingGoWithIt) {
  SceneObject& dying = scene.CreateObject("dying");
  // Filled inside the hook, as both targets are already freed when Frames returns.
  Ref<SceneObject> spawned;
  Ref<Component> added;
  Probe& p = AddProbe(dying, "dying");
  p.onDestroy = [&](Probe& self) {
    SceneObject& child = scene.CreateObject("spawned", &self.transform());
    spawned = Ref<SceneObject>(child);
    child.AddComponent<Probe>(journal, "spawned");
    added = Ref<Component>(self.object().AddComponent<Probe>(journal, "added"));
  };
  scene.Destroy(dying);
  Frames(1);
  EXPECT_FALSE(spawned);
  EXPECT_FALSE(added);
  Frames(2);  // nothing of theirs is left to tick
  // They are freed before their first hook is due, so not even OnCreate runs.
  EXPECT_EQ(journal.Count("spawned.OnCreate") + journal.Count("added.OnCreate"), 0);
  EXPECT_EQ(journal.Count("spawned.OnFrame") + journal.Count("added.OnFrame"), 0);
}

TEST_F(SceneTest, ObjectMovedUnderAPendingParentGoesWithIt) {
  SceneObject& parent = scene.CreateObject("parent");
  SceneObject& other = scene.CreateObject("other");
  AddProbe(other, "other");
  Ref<SceneObject> ref(other);
  scene.Destroy(parent);
  // Allowed, unlike a move made from inside OnDestroy: the parent is only pending here. What dies
  // is settled by the hierarchy at the end of the frame, not at the call to Destroy.
  other.transform().SetParent(&parent.transform());  // during the frame, before the end of it
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(journal.Count("other.OnDestroy"), 1);
}

TEST_F(SceneTest, SceneTeardownDestroysEverythingWithHooks) {
  // Declared outside the block because the probes still write to it while the scene is torn down.
  Journal outer;
  {
    Scene local;
    SceneObject& o = local.CreateObject("o");
    SceneObject& c = local.CreateObject("c", &o.transform());
    o.AddComponent<Probe>(outer, "o");
    c.AddComponent<Probe>(outer, "c");
    local.Destroy(c);  // pending when the scene goes
  }
  EXPECT_EQ(outer.Count("o.OnDestroy"), 1);
  EXPECT_EQ(outer.Count("c.OnDestroy"), 1);
}

TEST_F(SceneTest, DiscardImmediateFreesAHalfBuiltObjectWithoutHooks) {
  SceneObject& o = scene.CreateObject("o");
  // Inactive before the probe is added, so no creation hook has run when the object is discarded.
  o.SetActive(false);
  AddProbe(o, "p");
  Ref<SceneObject> ref(o);
  scene.DiscardImmediate(o);
  // Gone at once, with no end of frame in between.
  EXPECT_FALSE(ref);
  EXPECT_EQ(scene.RootCount(), 0);
  Frames(1);
  EXPECT_TRUE(journal.Take().empty());
}
