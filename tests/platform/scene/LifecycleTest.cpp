/*
 * Runs a scene frame by frame and compares the hook calls written to the journal by its probes
 * with the order the component lifecycle promises. Setting a flag, adding a component or moving an
 * object delivers create, enable and disable hooks inside the call itself, while start, tick and
 * destroy hooks wait for the frame loop. Taking the journal empties it, so each comparison covers
 * the calls since the previous take; counting leaves it as it is. The later tests act from inside
 * hooks, where the scene is changed while it is being walked.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "platform/core/Log.h"
#include "tests/platform/scene/SceneFixture.h"

using namespace platform;
using namespace platform::test;

using Lines = std::vector<std::string>;

TEST_F(SceneTest, HooksRunInPlayerLoopOrder) {
  SceneObject& o = scene.CreateObject("o");
  AddProbe(o, "p");
  EXPECT_EQ(journal.Take(), (Lines{"p.OnCreate", "p.OnEnable"}));  // at once on an active object

  Frames(1, 0.02);  // one fixed step per frame
  EXPECT_EQ(journal.Take(), (Lines{"p.OnStart", "p.OnPhysicsTick", "p.OnFrame", "p.OnLateFrame"}));
  Frames(1, 0.02);
  EXPECT_EQ(journal.Take(), (Lines{"p.OnPhysicsTick", "p.OnFrame", "p.OnLateFrame"}));

  o.SetActive(false);
  Frames(2, 0.02);
  EXPECT_EQ(journal.Take(), (Lines{"p.OnDisable"}));
  o.SetActive(true);  // enabled again, but created and started once only
  Frames(1, 0.02);
  EXPECT_EQ(journal.Take(), (Lines{"p.OnEnable", "p.OnPhysicsTick", "p.OnFrame", "p.OnLateFrame"}));

  scene.Destroy(o);
  Frames(1, 0.02);  // still ticks in the frame of the request
  EXPECT_EQ(journal.Take(), (Lines{"p.OnPhysicsTick", "p.OnFrame", "p.OnLateFrame", "p.OnDisable", "p.OnDestroy"}));
  Frames(1, 0.02);
  EXPECT_TRUE(journal.Take().empty());
}

TEST_F(SceneTest, PhysicsTicksFollowTheFixedStep) {
  SceneObject& o = scene.CreateObject("o");
  AddProbe(o, "p");
  Frames(60);  // one second at 60 fps: 50 fixed steps of 0.02 s
  EXPECT_EQ(journal.Count("p.OnFrame"), 60);
  EXPECT_EQ(journal.Count("p.OnLateFrame"), 60);
  // A frame of 1/60 s is shorter than the 0.02 s step, so 10 of the 60 frames pass without a
  // physics tick.
  EXPECT_EQ(journal.Count("p.OnPhysicsTick"), 50);
  EXPECT_EQ(journal.Count("p.OnStart"), 1);
  // The journal has not been taken here, so indexes 0 and 1 still hold OnCreate and OnEnable.
  EXPECT_EQ(journal.lines[2], "p.OnStart");  // before the first tick of any kind
}

TEST_F(SceneTest, DisabledComponentWaitsForItsStart) {
  SceneObject& o = scene.CreateObject("o");
  Probe& p = AddProbe(o, "p");
  // Adding the probe has already run OnCreate and OnEnable; disabling it before the first frame
  // holds back OnStart and the ticks.
  p.SetEnabled(false);
  EXPECT_FALSE(p.IsActiveAndEnabled());
  Frames(3, 0.02);
  EXPECT_EQ(journal.Take(), (Lines{"p.OnCreate", "p.OnEnable", "p.OnDisable"}));
  // The start that was held back comes once, after this OnEnable and ahead of the first physics
  // tick.
  p.SetEnabled(true);
  Frames(1, 0.02);
  EXPECT_EQ(journal.Take(), (Lines{"p.OnEnable", "p.OnStart", "p.OnPhysicsTick", "p.OnFrame", "p.OnLateFrame"}));
}

TEST_F(SceneTest, ComponentOnAnInactiveObjectIsCreatedOnActivation) {
  SceneObject& parent = scene.CreateObject("parent");
  SceneObject& child = scene.CreateObject("child", &parent.transform());
  parent.SetActive(false);
  AddProbe(child, "p");
  // Under an inactive parent both flips leave the effective state unchanged, so neither delivers a
  // hook.
  child.SetActive(false);
  child.SetActive(true);  // still inactive in the hierarchy
  Frames(2);
  EXPECT_TRUE(journal.Take().empty());
  // The child's own flag is already set, so this is the first moment it is active in the
  // hierarchy; creation happens inside this call, with no frame needed.
  parent.SetActive(true);
  EXPECT_EQ(journal.Take(), (Lines{"p.OnCreate", "p.OnEnable"}));

  // Never active at all: never created, so no OnDestroy either.
  SceneObject& dormant = scene.CreateObject("dormant");
  // Must come before the probe is added, as an active object would run OnCreate at once.
  dormant.SetActive(false);
  AddProbe(dormant, "q");
  scene.Destroy(dormant);
  Frames(1);
  EXPECT_EQ(journal.Count("q.OnDestroy"), 0);
  EXPECT_EQ(journal.Count("q.OnCreate"), 0);
}

TEST_F(SceneTest, ComponentAddedAtRunTimeStartsAtTheNextTick) {
  SceneObject& o = scene.CreateObject("o");
  Probe& spawner = AddProbe(o, "s");
  // Keeps the spawner's ticks out of the journal; its create, enable and start hooks are still
  // written, and the first take below drops them.
  spawner.recordTicks = false;
  int frames = 0;
  spawner.onFrame = [&](Probe& self) {
    // Runs in the second frame's OnFrame pass, when that frame's start pass is over, so the new
    // component's start falls to the third frame.
    if (++frames == 2) self.object().AddComponent<Probe>(journal, "late");
  };
  Frames(1);
  journal.Take();
  Frames(1);
  EXPECT_EQ(journal.Take(), (Lines{"late.OnCreate", "late.OnEnable"}));  // no frame or late tick yet
  // Total time goes from about 0.033 s to 0.053 s, which crosses one 0.02 s boundary (0.04), so
  // exactly one physics tick is due.
  Frames(1, 0.02);
  EXPECT_EQ(journal.Take(), (Lines{"late.OnStart", "late.OnPhysicsTick", "late.OnFrame", "late.OnLateFrame"}));
}

TEST_F(SceneTest, ComponentAddedInStartStartsInTheSamePass) {
  SceneObject& o = scene.CreateObject("o");
  Probe& first = AddProbe(o, "a");
  first.recordTicks = false;
  first.onStart = [&](Probe& self) { self.object().AddComponent<Probe>(journal, "b").recordTicks = false; };
  Frames(1);
  // "a.OnStart" stands before "b.OnCreate" because a probe writes its journal line before it runs
  // its callback.
  EXPECT_EQ(journal.Take(), (Lines{"a.OnCreate", "a.OnEnable", "a.OnStart", "b.OnCreate", "b.OnEnable", "b.OnStart"}));
}

TEST_F(SceneTest, ComponentEnabledAgainDuringTheStartPassStillStarts) {
  SceneObject& o = scene.CreateObject("o");
  Probe& late = AddProbe(o, "late");  // queued for its start first...
  late.SetEnabled(false);             // ...then disabled, so the pass skips it
  Probe& enabler = AddProbe(o, "enabler");
  enabler.recordTicks = false;
  // By now the pass has gone by the place where "late" was queued, so enabling it has to earn it a
  // start of its own.
  enabler.onStart = [&](Probe&) { late.SetEnabled(true); };
  Frames(2);
  EXPECT_EQ(journal.Count("late.OnStart"), 1);
  // Two ticks in two frames prove that the start came within the first frame; a start put off to
  // the second would give 1.
  EXPECT_EQ(journal.Count("late.OnFrame"), 2);
}

TEST_F(SceneTest, DeactivationReachesEveryActiveDescendant) {
  SceneObject& top = scene.CreateObject("top");
  SceneObject& mid = scene.CreateObject("mid", &top.transform());
  SceneObject& low = scene.CreateObject("low", &mid.transform());
  SceneObject& off = scene.CreateObject("off", &mid.transform());
  AddProbe(top, "top");
  AddProbe(low, "low");
  AddProbe(off, "off");
  // Its own flag is now off, so switching "top" changes nothing for it and no "off" line may
  // appear below.
  off.SetActive(false);
  journal.Take();
  top.SetActive(false);
  // Parents are told before their children, for disabling and enabling alike, and the walk passes
  // through "mid", which has no component.
  EXPECT_EQ(journal.Take(), (Lines{"top.OnDisable", "low.OnDisable"}));
  top.SetActive(true);
  EXPECT_EQ(journal.Take(), (Lines{"top.OnEnable", "low.OnEnable"}));
  EXPECT_FALSE(off.ActiveInHierarchy());
  EXPECT_TRUE(low.ActiveInHierarchy());
}

// What ActiveInHierarchy must say: this object's flag and every parent's.
bool ActiveUpThePath(const SceneObject& o) {
  // Walks from the object itself up to the root and reads the flags afresh, so a stale stored
  // answer in the scene cannot also be present here.
  for (const SceneObject* p = &o; p; p = p->Parent())
    if (!p->ActiveSelf()) return false;
  return true;
}

TEST_F(SceneTest, ActiveInHierarchyFollowsEveryFlagAndParentChange) {
  // Random flag flips, moves and new objects under any parent, with hooks that flip and move
  // objects while activation is being delivered; after every step, and inside every hook, each
  // object's answer is the one its path gives.
  std::mt19937 g(11);
  // Nothing is destroyed in this test, so the pointers kept here stay usable throughout.
  std::vector<SceneObject*> all;
  int wrong = 0;
  int nested = 0;  // hooks acting inside hooks, a few deep (each flip may set off more)
  std::vector<Probe*> probes;
  int actions = 0;  // flips and moves made by hooks
  auto checkAll = [&] {
    for (SceneObject* o : all) wrong += o->ActiveInHierarchy() != ActiveUpThePath(*o);
  };
  // Needs at least one object, since size() - 1 would wrap round on an empty list; the six roots
  // below are made before the first call.
  auto pick = [&] { return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(g)]; };
  for (int i = 0; i < 6; ++i) all.push_back(&scene.CreateObject(std::string("root").append(std::to_string(i))));
  for (int step = 0; step < 400; ++step) {
    const int kind = std::uniform_int_distribution<int>(0, 3)(g);
    // Once there are 40 objects, a roll of 0 falls through to the last branch and becomes a flag
    // flip.
    if (kind == 0 && all.size() < 40) {
      SceneObject& o = scene.CreateObject(std::string("o").append(std::to_string(step)), &pick()->transform());
      all.push_back(&o);
      Probe& probe = AddProbe(o, o.Name());
      probes.push_back(&probe);
      SceneObject* target = pick();
      SceneObject* under = pick();
      // Set after the probe was added: under an active parent the first OnEnable has already gone
      // by, so this acts from the next activation on. The target is captured by value because the
      // variable ends with this loop step.
      probe.onEnable = [&, target](Probe&) {
        checkAll();
        // Hooks act at most three deep, with nested at 0, 1 and 2; a fourth level checks the
        // answers and returns, which bounds the chain of flips.
        if (nested > 2) return;
        ++nested;
        ++actions;
        // May deliver further hooks before it returns, so these lambdas can be entered again from
        // here.
        target->SetActive(!target->ActiveSelf());
        --nested;
        checkAll();
      };
      probe.onDisable = [&, target, under](Probe&) {
        checkAll();
        if (nested > 2) return;
        ++nested;
        ++actions;
        // Draws from the same generator as the main loop, so the order of hook calls also shapes
        // the later random steps. The move may be refused when "under" lies below the target.
        target->transform().SetParent(std::uniform_int_distribution<int>(0, 1)(g) ? &under->transform() : nullptr);
        --nested;
        checkAll();
      };
    } else if (kind == 1) {
      pick()->transform().SetParent(&pick()->transform());  // a cycle is refused, the rest moves
    } else if (kind == 2) {
      pick()->transform().SetParent(nullptr);
    } else {
      SceneObject* o = pick();
      o->SetActive(!o->ActiveSelf());
    }
    checkAll();
  }
  for (Probe* p : probes) p->onEnable = p->onDisable = nullptr;  // the scene outlives this test's locals
  journal.Take();
  EXPECT_EQ(wrong, 0);
  // Guards against a run that passes because hardly any hook changed something.
  EXPECT_GT(actions, 20);
  int inactive = 0;
  for (SceneObject* o : all) inactive += !o->ActiveInHierarchy();
  EXPECT_GT(inactive, 3);  // both answers were seen
  // With all 40 objects made, between 4 and 36 of them must be inactive.
  EXPECT_LT(inactive, static_cast<int>(all.size()) - 3);
}

TEST_F(SceneTest, ReparentingInsideOnEnableSkipsNoSibling) {
  // A hook that moves its own object away while its parent's children are being walked.
  SceneObject& parent = scene.CreateObject("parent");
  SceneObject& elsewhere = scene.CreateObject("elsewhere");
  SceneObject& first = scene.CreateObject("first", &parent.transform());
  SceneObject& second = scene.CreateObject("second", &parent.transform());
  SceneObject& third = scene.CreateObject("third", &parent.transform());
  parent.SetActive(false);
  Probe& mover = AddProbe(first, "first");
  // Moving "first" out shifts its siblings down: a walk by plain index would find "second" at 0,
  // go on to 1 and enable "third", leaving "second" out.
  mover.onEnable = [&](Probe& self) { self.transform().SetParent(&elsewhere.transform()); };
  AddProbe(second, "second");
  AddProbe(third, "third");
  parent.SetActive(true);
  // The new parent is active as well, so the move causes no second OnEnable.
  EXPECT_EQ(journal.Count("first.OnEnable"), 1);
  EXPECT_EQ(journal.Count("second.OnEnable"), 1);
  EXPECT_EQ(journal.Count("third.OnEnable"), 1);
  EXPECT_EQ(first.Parent(), &elsewhere);
  Frames(1);
  EXPECT_EQ(journal.Count("second.OnFrame"), 1);
}

TEST_F(SceneTest, ThrowingHookIsLoggedAndTheLoopGoesOn) {
  LogCapture log;
  SceneObject& o = scene.CreateObject("o");
  Probe& bad = AddProbe(o, "bad");
  bad.onFrame = [](Probe&) { throw std::runtime_error("frame hook failed"); };
  bad.onStart = [](Probe&) { throw std::runtime_error("start hook failed"); };
  AddProbe(o, "good");
  Frames(3);
  EXPECT_EQ(log.Count(LogLevel::Exception, "frame hook failed"), 3);
  EXPECT_EQ(log.Count(LogLevel::Exception, "start hook failed"), 1);
  EXPECT_EQ(journal.Count("good.OnFrame"), 3);
  EXPECT_EQ(journal.Count("bad.OnLateFrame"), 3);  // a failed start still counts as started

  Probe& worse = AddProbe(o, "worse");
  // Not a std::exception, so there is no message to log; it is reported at Error level with a
  // fixed text instead.
  worse.onLateFrame = [](Probe&) { throw 42; };
  worse.onDestroy = [](Probe&) { throw std::runtime_error("destroy hook failed"); };
  Frames(1);
  EXPECT_EQ(log.Count(LogLevel::Error, "a component hook threw an unknown exception"), 1);
  scene.Destroy(o);
  // The doomed components still tick in this frame and throw again, so the counts of frame and
  // late-frame failures had to be read before it.
  Frames(1);
  EXPECT_EQ(log.Count(LogLevel::Exception, "destroy hook failed"), 1);
  EXPECT_EQ(journal.Count("good.OnDestroy"), 1);
}

namespace {
struct Tally : SceneExtension {
  // Extension<Tally>() is called without arguments; the scene passes itself to this constructor.
  explicit Tally(Scene&) {}
  int count = 0;
};
}  // namespace

TEST_F(SceneTest, ExtensionIsMadeAtFirstUseAndOutlivesTheObjects) {
  // Declared outside the block because the inner scene's probe still writes to it while that scene
  // is torn down.
  Journal outer;
  bool seenAtTeardown = false;
  {
    Scene local;
    // Looking for an extension does not make one; Extension() does.
    EXPECT_EQ(local.FindExtension<Tally>(), nullptr);
    Tally& tally = local.Extension<Tally>();
    EXPECT_EQ(local.FindExtension<Tally>(), &tally);
    EXPECT_EQ(&local.Extension<Tally>(), &tally);
    EXPECT_EQ(scene.FindExtension<Tally>(), nullptr);  // one per scene
    Probe& p = local.CreateObject("o").AddComponent<Probe>(outer, "p");
    // Runs when the inner scene is destroyed at the closing brace, and finds the tally only if
    // extensions go after the objects.
    p.onDestroy = [&](Probe& self) { seenAtTeardown = self.scene().FindExtension<Tally>() == &tally; };
  }
  EXPECT_TRUE(seenAtTeardown);
}
