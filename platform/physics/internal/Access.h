#pragma once
// The physics library's way into its components' Bullet-side state. RigidBody, Collider, Joint
// and PhysicsWorld keep that state private and name this struct their friend, so only the
// library's own sources (which include internal/) reach it; game code sees the public contract.
#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace platform::physics_internal {

struct Access {
  static BodyState* State(const RigidBody& b) { return b.state_.get(); }
  static std::unique_ptr<BodyState>& StateSlot(const RigidBody& b) { return b.state_; }

  static StaticState* StaticPart(const Collider& c) { return c.static_.get(); }
  static std::unique_ptr<StaticState>& StaticSlot(Collider& c) { return c.static_; }

  static JointState* State(const Joint& j) { return j.state_.get(); }
  static bool EnsureBuilt(Joint& j) { return j.EnsureBuilt(); }
  static void Unbuild(Joint& j) { j.Unbuild(); }
  static void MarkBroken(Joint& j) { j.MarkBroken(); }
  static void ApplySettings(Joint& j, JointState& state) { j.ApplySettings(state); }

  static PhysicsWorld::Impl& World(PhysicsWorld& world) { return *world.impl_; }
};

}  // namespace platform::physics_internal
