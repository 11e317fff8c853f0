/*
 * Steps Bullet's world and keeps it in agreement with the scene's transforms. Fields and poses set
 * by code flow into Bullet before the steps, and the resulting poses flow back afterwards. The
 * lists of bodies, colliders and joints live in Impl, which components join and leave through
 * Access. The synced pose kept for each body is the last one both sides agreed on; comparing with
 * it tells a move made by code from one made by the simulation.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/Access.h"
#include "platform/physics/internal/WorldState.h"

namespace platform {

using namespace physics_internal;

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

long long PhysicsWorld::StepCount() const { return impl_->stepIndex; }

void PhysicsWorld::Simulate() { Simulate(Time::fixedDeltaTime()); }

namespace {

void ApplyBodySettings(RigidBody& b, const btVector3& gravity) {
  BodyState& st = *Access::State(b);
  btRigidBody& body = *st.body;
  body.setFriction(b.friction);
  body.setRestitution(b.restitution);
  // Fields set by code skip the ranges in VisitFields, hence the clamp. Bullet reads damping as
  // the share of velocity lost per second: 0.1 leaves 0.9 of it after one second.
  body.setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
  int flags = body.getFlags();
  if (b.useGravity) {
    body.setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(gravity);
  } else {
    // The flag only stops the world from overwriting this body's gravity, so the value it already
    // has must be zeroed too.
    body.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
}

// Teleports a body whose transform was written by code since the last sync.
void SyncFromTransform(RigidBody& b) {
  BodyState& st = *Access::State(b);
  Vector3 p = b.transform().Position();
  Quaternion q = b.transform().Rotation();
  if (b.isKinematic) {
    // Bullet derives a kinematic body's velocity from this move.
    st.body->setWorldTransform(ToBt(p, q) * st.comOffset);
  } else if (!st.synced || !(p == st.syncedPosition) || !(q == st.syncedRotation)) {
    // Bullet places a body by its centre of mass: an unrotated pivot at y = 2 with an offset of
    // 0.5 gives 2.5.
    st.body->setCenterOfMassTransform(ToBt(p, q) * st.comOffset);
  }
  st.syncedPosition = p;
  st.syncedRotation = q;
  st.synced = true;
}

void SyncStatic(Collider& c) {
  StaticState& st = *Access::StaticPart(c);
  if (!st.object) return;
  Vector3 p = c.transform().Position();
  Quaternion q = c.transform().Rotation();
  if (p == st.syncedPosition && q == st.syncedRotation) return;
  st.object->setWorldTransform(ToBt(p, q) * st.local);
  st.syncedPosition = p;
  st.syncedRotation = q;
}

// Only reads bodies above the limit, so a world where nothing falls that far steps exactly as
// without one.
void StopFallenBodies(const std::vector<RigidBody*>& bodies, float limitY) {
  for (RigidBody* b : bodies) {
    if (!b->IsBuilt() || b->isKinematic) continue;
    btRigidBody& body = *Access::State(*b)->body;
    if (body.getActivationState() == DISABLE_SIMULATION || !(body.getCenterOfMassPosition().y() < limitY)) continue;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // Forced because setActivationState leaves a body marked DISABLE_DEACTIVATION as it is.
    body.forceActivationState(DISABLE_SIMULATION);
  }
}

}  // namespace

void PhysicsWorld::Simulate(float dt) {
  Impl& m = *impl_;
  // The flag is still set while Deliver runs, so a collision handler that calls Simulate ends up
  // here.
  if (m.simulating) {
    Log::Error("PhysicsWorld::Simulate called from inside a step; ignored");
    return;
  }
  if (!(dt > 0) || !std::isfinite(dt)) {
    Log::Error("PhysicsWorld::Simulate: time step must be positive and finite, got " + std::to_string(dt));
    return;
  }
  m.simulating = true;
  const int subSteps = std::clamp(settings_.subSteps, 1, 64);
  // A dt of 0.02 with 4 substeps gives h = 0.005; a setting of 0 or less counts as 1.
  const float h = dt / static_cast<float>(subSteps);
  m.stepDt = h;

  m.RefreshTopology();
  const btVector3 gravity = ToBt(settings_.gravity);
  m.world->setGravity(gravity);
  btContactSolverInfo& info = m.world->getSolverInfo();
  info.m_numIterations = std::max(1, settings_.solverIterations);
  // -1 makes Bullet use the world's own count: with 10 solver iterations, a joint setting of 30 is
  // passed on and 5 is not.
  const int jointIterations = settings_.jointIterations > info.m_numIterations ? settings_.jointIterations : -1;
  for (RigidBody* b : m.bodies) {
    if (!b->IsBuilt()) continue;
    ApplyBodySettings(*b, gravity);
    SyncFromTransform(*b);
  }
  for (Collider* c : m.colliders)
    if (Access::StaticPart(*c)) SyncStatic(*c);
  for (Joint* j : m.joints) {
    JointState* js = Access::State(*j);
    if (!js || !js->inWorld) continue;
    if (j->breakForce <= 0) {  // breaks in this step, before it can hold anything
      m.world->removeConstraint(js->constraint.get());
      js->inWorld = false;
      Access::MarkBroken(*j);
      continue;
    }
    // Bullet compares impulses, so the force is multiplied by the step: 500 N at h = 0.005 gives
    // 2.5 N·s.
    js->constraint->setBreakingImpulseThreshold(std::isfinite(j->breakForce) ? j->breakForce * h : SIMD_INFINITY);
    Access::ApplySettings(*j, *js);
    js->constraint->setOverrideNumSolverIterations(jointIterations);
  }

  for (int s = 0; s < subSteps; ++s) {
    for (RigidBody* b : m.bodies) {
      if (!b->IsBuilt() || b->isKinematic) continue;
      BodyState& st = *Access::State(*b);
      st.previous = st.body->getWorldTransform();
      // stepSimulation clears Bullet's forces when it ends, so they are applied again in each
      // substep: 10 N over four steps of 0.005 s gives 0.2 N·s in all.
      st.body->applyCentralForce(st.force);
      st.body->applyTorque(st.torque);
    }
    ++m.stepIndex;
    // A maximum of 0 substeps makes Bullet take exactly one step of h, with no leftover time
    // carried over.
    m.world->stepSimulation(h, 0, h);
    m.SweepBodies();
    for (Joint* j : m.joints) {
      JointState* js = Access::State(*j);
      // Bullet disables a constraint once its impulse reaches the threshold, which is how a break
      // shows up here.
      if (js && js->inWorld && !js->constraint->isEnabled()) {
        m.world->removeConstraint(js->constraint.get());
        js->inWorld = false;
        Access::MarkBroken(*j);
      }
    }
  }

  // Write back, parents before children, so a child's world pose is set under its parent's new one.
  // (depth, registration index) keeps equal depths in registration order without stable_sort's buffer.
  std::vector<Impl::WriteBack>& order = m.writeBack;
  order.clear();
  for (size_t i = 0; i < m.bodies.size(); ++i)
    if (RigidBody* b = m.bodies[i]; b->IsBuilt() && !b->isKinematic) order.push_back({Access::State(*b)->depth, i, b});
  std::sort(order.begin(), order.end(), [](const Impl::WriteBack& a, const Impl::WriteBack& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.index < b.index;
  });
  for (const Impl::WriteBack& w : order) {
    RigidBody* b = w.body;
    BodyState& st = *Access::State(*b);
    st.force = st.torque = btVector3(0, 0, 0);
    btTransform pivot = st.PivotToWorld();
    b->transform().SetPositionAndRotation(FromBt(pivot.getOrigin()), FromBt(pivot.getRotation()));
    // Read back rather than taken from pivot: conversion through a parent can round the pose, and
    // the exact compare in SyncFromTransform would then mistake that for a move by code.
    st.syncedPosition = b->transform().Position();
    st.syncedRotation = b->transform().Rotation();
  }
  // Kinematic bodies are not in the write-back list, so their forces are dropped here; otherwise
  // they would pile up until the body became dynamic.
  for (RigidBody* b : m.bodies)
    if (b->IsBuilt()) Access::State(*b)->force = Access::State(*b)->torque = btVector3(0, 0, 0);
  if (settings_.fallLimitY > -std::numeric_limits<float>::infinity()) StopFallenBodies(m.bodies, settings_.fallLimitY);

  m.Deliver();
  m.simulating = false;
}

}  // namespace platform
