#pragma once
#include <limits>
#include <memory>

#include "platform/core/Vector3.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace physics_internal {
struct Access;
}

// World-wide physics settings; changes act from the next Simulate.
struct PhysicsSettings {
  Vector3 gravity{0, -9.81f, 0};  // m/s²
  int solverIterations = 10;      // constraint solver iterations per internal step; usually 10..50
  int subSteps = 1;               // internal steps per Simulate(dt), each of dt / subSteps
  float sweepSpacing = 0.04f;     // m between the rays of a swept body's sweep (see RigidBody)
  // Iterations for joints only, when above solverIterations (contacts stop at solverIterations):
  // a stiff closed chain of joints converges without paying for the contacts. 0: solverIterations.
  int jointIterations = 0;
  // m: a dynamic body whose centre of mass has fallen below this height is taken out of the
  // simulation for good at the end of that Simulate (velocities zeroed, its pose kept where it
  // is), so something that left the arena does not fall for ever. -inf: never.
  float fallLimitY = -std::numeric_limits<float>::infinity();
};

// The scene's rigid-body world (Bullet, single precision). y is up; metres, kilograms, seconds.
//
// Nothing moves unless Simulate is called. Each Simulate, in order:
//  1. bodies, static colliders and joints added or changed since the last call are (re)built;
//  2. a body (or static collider) whose transform was written by code since the last write-back
//     is teleported there (exact compare of world pose, velocities kept);
//  3. subSteps internal steps, each applying the forces accumulated since the last Simulate;
//  4. body poses are written back to their transforms, parents before children;
//  5. bodies below Settings().fallLimitY are taken out of the simulation;
//  6. collision-begin reports are delivered (see Collision.h); broken joints are removed.
// The same scene, inputs and call sequence give bit-identical poses.
class PhysicsWorld : public SceneExtension {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  // The scene's world, created at first use.
  static PhysicsWorld& Of(Scene& scene) { return scene.Extension<PhysicsWorld>(); }

  PhysicsSettings& Settings() { return settings_; }
  const PhysicsSettings& Settings() const { return settings_; }

  // Advances the world by dt seconds (usually Time::fixedDeltaTime(), 0.02).
  void Simulate(float dt);
  // Advances by Time::fixedDeltaTime().
  void Simulate();

  // Internal steps taken so far.
  long long StepCount() const;

  struct Impl;  // Bullet's world and the library's bookkeeping (internal/WorldState.h)
  Scene& scene() const { return scene_; }

 private:
  friend struct physics_internal::Access;
  Scene& scene_;
  PhysicsSettings settings_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
