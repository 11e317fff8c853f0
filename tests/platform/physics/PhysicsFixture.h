/*
 * Builds small physics scenes for tests and advances them by hand. Object places a bare scene
 * object; Box and Sphere add a collider and, for a positive mass, a body; Step then runs the world
 * in equal ticks. A Recorder on an object keeps copies of its collision reports, readable after
 * the steps that raised them.
 */
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

namespace physics_test {

using namespace platform;

// Keeps every collision-begin report its object receives.
class Recorder : public Component, public CollisionHandler {
 public:
  std::vector<Collision> hits;
  void OnCollisionBegin(const Collision& c) override { hits.push_back(c); }
};

// A scene with its physics world and helpers for the usual bodies.
struct PhysicsScene {
  Scene scene;
  // Must stay declared after scene: members initialise in declaration order, and this reference is
  // obtained from it.
  PhysicsWorld& world = PhysicsWorld::Of(scene);

  SceneObject& Object(const std::string& name, Vector3 position, Quaternion rotation = Quaternion::Identity()) {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPositionAndRotation(position, rotation);
    return o;
  }
  // mass 0: a static box.
  SceneObject& Box(const std::string& name, Vector3 position, Vector3 size, float mass) {
    SceneObject& o = Object(name, position);
    o.AddComponent<BoxCollider>().size = size;
    if (mass > 0) o.AddComponent<RigidBody>().mass = mass;
    return o;
  }
  SceneObject& Sphere(const std::string& name, Vector3 position, float radius, float mass) {
    SceneObject& o = Object(name, position);
    o.AddComponent<SphereCollider>().radius = radius;
    if (mass > 0) o.AddComponent<RigidBody>().mass = mass;
    return o;
  }
  static RigidBody& Body(SceneObject& o) {
    auto* b = o.GetComponent<RigidBody>();
    // A box made with mass 0 ends here, since it has no body to return.
    if (!b) throw std::logic_error("no rigid body on " + o.Name());
    return *b;
  }
  void Step(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) world.Simulate(dt);
  }
};

}  // namespace physics_test
