#include "platform/scene/Scene.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/core/Guarded.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

// A hook that throws is logged; nothing is thrown across the game loop.
template <class Fn>
void Guarded(Fn&& fn) {
  platform::Guarded("a component hook", std::forward<Fn>(fn));
}

}  // namespace

Scene::Scene() {
  // Joints broken inside the physics step are destroyed through these: room for a duel's worth.
  destroyComponents_.reserve(64);
  destroyingComponents_.reserve(64);
}

Scene::~Scene() {
  // Every object goes with its hooks, then the services they may have used.
  while (!roots_.empty()) {
    Destroy(*roots_.back());
    EndOfFrame();
  }
  for (size_t i = 0; i < routines_.size(); ++i) EndRoutine(i);
  routines_.clear();
  extensions_.clear();
}

size_t Scene::NextExtensionId() {
  static std::atomic<size_t> next{0};
  return next++;
}

size_t Scene::NextTypeListId() {
  static std::atomic<size_t> next{0};
  return next++;
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *obj;
  if (parent) {
    // Created by a hook under an object being destroyed: it goes with it.
    ref.dying_ = ref.destroyPending_ = parent->object().dying_;
    ref.parent_ = &parent->object();
    ref.RefreshActiveInHierarchy();
    parent->object().children_.push_back(std::move(obj));
  } else {
    roots_.push_back(std::move(obj));
  }
  return ref;
}

void Scene::Register(Component& c) {
  components_.push_back(&c);
  ++componentGeneration_;
}

void Scene::Activate(Component& c) {
  if (c.destroyPending_) return;
  if (!c.created_) {
    c.created_ = true;
    Guarded([&] { c.OnCreate(); });
  }
  if (c.enabled_ && !c.enabledNotified_ && c.object_->ActiveInHierarchy()) {
    c.enabledNotified_ = true;
    Guarded([&] { c.OnEnable(); });
    if (!c.started_) QueueStart(c);
  }
}

void Scene::Disable(Component& c) {
  if (!c.enabledNotified_) return;
  c.enabledNotified_ = false;
  Guarded([&] { c.OnDisable(); });
}

void Scene::Deactivate(Component& c) {
  Disable(c);
  StopRoutinesOf(c);
}

void Scene::QueueStart(Component& c) {
  if (std::find(pendingStarts_.begin(), pendingStarts_.end(), &c) == pendingStarts_.end())
    pendingStarts_.push_back(&c);
}

void Scene::RunPendingStarts() {
  // A start hook may add components that start in this same pass.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    // Taken off the list as it is read, so that one skipped here (disabled) and enabled again by a
    // later start hook is queued anew instead of matching its spent entry and never starting.
    Component* c = std::exchange(pendingStarts_[i], nullptr);
    if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
    c->started_ = true;
    Guarded([&] { c->OnStart(); });
  }
  pendingStarts_.clear();
}

template <class Fn>
void Scene::ForEachTicking(Fn fn) {
  // Components added during the pass wait for the next one (and their start).
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    // IsActiveAndEnabled, written out so that it is inlined in this loop.
    if (c && c->started_ && c->enabled_ && c->object_ && c->object_->ActiveInHierarchy()) Guarded([&] { fn(*c); });
  }
}

void Scene::PhysicsTick() {
  RunPendingStarts();
  ForEachTicking([](Component& c) { c.OnPhysicsTick(); });
}

void Scene::FrameTick() {
  RunPendingStarts();
  ForEachTicking([](Component& c) { c.OnFrame(); });
}

void Scene::LateFrame() {
  ForEachTicking([](Component& c) { c.OnLateFrame(); });
}

// ---- routines ----

void Scene::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  // Listed before its first step, so that whatever ends the owner's routines during that step
  // (deactivation, destruction, StopAllRoutines) finds it and leaves the running frame alone.
  const size_t index = routines_.size();
  routines_.push_back({&owner, h});
  StepRoutine(index);  // the first step runs inside the call that starts it
  // On an object that is not active the routine gets its first step and no more.
  if (routines_[index].handle && !owner.object().ActiveInHierarchy()) EndRoutine(index);
}

void Scene::StepRoutine(size_t index) {
  Routine::Handle h = routines_[index].handle;
  routines_[index].running = true;
  ++routinesRunning_;
  h.resume();
  --routinesRunning_;
  RoutineSlot& slot = routines_[index];  // re-read: the step may have started more routines
  slot.running = false;
  if (h.done() || slot.stopRequested) EndRoutine(index);
}

void Scene::EndRoutine(size_t index) {
  // Cleared before the frame goes: its locals' destructors may start or stop routines.
  Routine::Handle h = std::exchange(routines_[index].handle, {});
  if (h) h.destroy();
}

bool Scene::RoutineReady(size_t index) {
  Routine::promise_type& p = routines_[index].handle.promise();
  switch (p.wait) {
    case Routine::Wait::Frame: return Time::frameCount() > p.waitFrame;
    // The slack absorbs the rounding of the single-precision frame times that add up to the
    // wait, so 3 s of 1/50 s frames ends on frame 150, not 151.
    case Routine::Wait::Seconds:
      return Time::frameCount() > p.waitFrame && Time::time() + p.resumeSlack >= p.resumeAt;
    case Routine::Wait::Until: {
      if (Time::frameCount() <= p.waitFrame) return false;  // tested already in the frame it began
      bool ready = false;
      routines_[index].running = true;  // the condition may end this routine's owner
      ++routinesRunning_;
      const bool failed = !platform::Guarded("a routine's wait condition", [&] { ready = p.until(p.untilContext); });
      --routinesRunning_;
      RoutineSlot& slot = routines_[index];
      slot.running = false;
      if (failed || slot.stopRequested) {
        EndRoutine(index);
        return false;
      }
      return ready;
    }
    case Routine::Wait::None: return true;
  }
  return true;
}

void Scene::ResumeRoutines() {
  // Routines started during the pass wait for the next one.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!routines_[i].handle || routines_[i].running) continue;
    if (!RoutineReady(i)) continue;
    routines_[i].handle.promise().wait = Routine::Wait::None;
    StepRoutine(i);
  }
  if (routinesRunning_ == 0) std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
}

void Scene::StopRoutinesOf(const Component& owner) {
  // Index loop: ending a routine runs its locals' destructors, which may start others.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot& slot = routines_[i];
    if (slot.owner != &owner || !slot.handle) continue;
    if (slot.running) {
      slot.stopRequested = true;
      continue;
    }
    EndRoutine(i);
  }
}

int Scene::LiveRoutineCount() const {
  int n = 0;
  for (const auto& slot : routines_) n += slot.handle ? 1 : 0;
  return n;
}

// ---- destruction ----

void Scene::Destroy(SceneObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyObjects_.push_back({&object, object.Life()});
}

void Scene::Destroy(Component& component) {
  if (component.destroyPending_) return;
  destroyComponents_.push_back({&component, component.Life()});
}

void Scene::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (auto& child : root.children_) CollectSubtree(*child, out);
}

void Scene::ForgetComponent(Component& c) {
  StopRoutinesOf(c);
  for (auto& p : pendingStarts_)
    if (p == &c) p = nullptr;
  for (auto& p : components_)
    if (p == &c) {
      p = nullptr;
      componentsDirty_ = true;
      ++componentGeneration_;
      break;
    }
}

void Scene::DestroyComponentNow(Component& c) {
  c.destroyPending_ = true;
  Disable(c);
  if (c.created_) Guarded([&] { c.OnDestroy(); });
  ForgetComponent(c);
  c.life_->alive = false;
  auto& list = c.object_->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &c) {
      list.erase(it);
      break;
    }
}

void Scene::DestroyNow(SceneObject& object) {
  // The kept list's storage, taken for the call (a hook may destroy more in a nested call).
  std::vector<SceneObject*> subtree = std::move(subtreeScratch_);
  subtree.clear();
  CollectSubtree(object, subtree);
  // All hooks first, so an OnDestroy still sees its neighbours whole; then free. Index loops: a
  // hook may add components (they come pending, without hooks).
  for (SceneObject* o : subtree) o->destroyPending_ = o->dying_ = true;
  for (SceneObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      c.destroyPending_ = true;
      Disable(c);
    }
  for (SceneObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.created_) Guarded([&] { c.OnDestroy(); });
    }
  // Collected again: hooks may have created objects below, and everything freed must be forgotten.
  subtree.clear();
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree)
    for (auto& c : o->components_) ForgetComponent(*c);
  subtree.clear();
  subtreeScratch_ = std::move(subtree);
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &object) {
      list.erase(it);  // frees the subtree; destructors mark every life token dead
      break;
    }
}

void Scene::DiscardImmediate(SceneObject& object) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree)
    for (auto& c : o->components_) ForgetComponent(*c);
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &object) {
      list.erase(it);
      break;
    }
}

void Scene::EndOfFrame() {
  // OnDestroy may destroy more: run until nothing is pending.
  // The lists swap with kept ones, so neither gives up its storage and a destroy allocates nothing.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    destroyingComponents_.swap(destroyComponents_);
    for (auto& p : destroyingComponents_)
      if (p.life->alive) DestroyComponentNow(*p.component);
    destroyingComponents_.clear();
    destroyingObjects_.swap(destroyObjects_);
    for (auto& p : destroyingObjects_)
      if (p.life->alive) DestroyNow(*p.object);
    destroyingObjects_.clear();
  }
  if (componentsDirty_) {
    std::erase(components_, nullptr);
    componentsDirty_ = false;
  }
}

}  // namespace platform
