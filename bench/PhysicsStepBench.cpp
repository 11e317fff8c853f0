// One physics tick of a duel-like scene: two 11-segment ragdolls on 6-DOF joints, each holding a
// 1 m blade welded to both forearms, on a static ground; heads held up and forearms pushed so the
// bodies keep moving. Measures PhysicsWorld::Simulate(0.02) at several solver iteration counts
// (for everything, or 10 for contacts and more for the joints), with and without the blade sweep,
// and counts heap allocations per tick in steady play (from the 50th tick of each duel on).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"

namespace {

using namespace platform;

struct Segment {
  const char* name;
  int parent;
  Vector3 origin;  // proximal joint, fighter space
  bool down;       // local y points down instead of up
  float length, radius, mass;
};

// hip, spine, head, right upper/lower arm, left upper/lower arm, right upper/lower leg, left upper/lower leg
const Segment kBody[] = {
    {"hip", -1, {0, 0.95f, 0}, false, 0.2f, 0.12f, 9},    {"spine", 0, {0, 1.1f, 0}, false, 0.4f, 0.13f, 17},
    {"head", 1, {0, 1.55f, 0}, false, 0.25f, 0.1f, 5},    {"rUpperArm", 1, {0.22f, 1.48f, 0}, true, 0.28f, 0.05f, 2},
    {"rLowerArm", 3, {0.22f, 1.2f, 0}, true, 0.26f, 0.045f, 1.5f}, {"lUpperArm", 1, {-0.22f, 1.48f, 0}, true, 0.28f, 0.05f, 2},
    {"lLowerArm", 5, {-0.22f, 1.2f, 0}, true, 0.26f, 0.045f, 1.5f}, {"rUpperLeg", 0, {0.1f, 0.92f, 0}, true, 0.42f, 0.07f, 7},
    {"rLowerLeg", 7, {0.1f, 0.5f, 0}, true, 0.42f, 0.06f, 4},  {"lUpperLeg", 0, {-0.1f, 0.92f, 0}, true, 0.42f, 0.07f, 7},
    {"lLowerLeg", 9, {-0.1f, 0.5f, 0}, true, 0.42f, 0.06f, 4},
};

struct Duel {
  Scene scene;
  PhysicsWorld& world = PhysicsWorld::Of(scene);
  std::vector<RigidBody*> heads, forearms;

  Duel(int iterations, int jointIterations, bool sweep) {
    world.Settings().solverIterations = iterations;
    world.Settings().jointIterations = jointIterations;
    SceneObject& ground = scene.CreateObject("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {20, 1, 20};
    for (int f = 0; f < 2; ++f) {
      const float side = f == 0 ? -1.0f : 1.0f;
      const Quaternion facing = Quaternion::AngleAxis(f == 0 ? 0.0f : 180.0f, {0, 1, 0});
      const Vector3 root{0, 0, side * 0.75f};
      std::vector<SceneObject*> parts;
      for (const Segment& s : kBody) {
        SceneObject& o = scene.CreateObject(s.name);
        Quaternion r = s.down ? facing * Quaternion::AngleAxis(180, {0, 0, 1}) : facing;
        o.transform().SetPositionAndRotation(root + facing * s.origin, r);
        auto& c = o.AddComponent<CapsuleCollider>();
        c.radius = s.radius;
        c.height = s.length;
        c.center = {0, s.length / 2, 0};
        auto& b = o.AddComponent<RigidBody>();
        b.mass = s.mass;
        b.angularDrag = 0;
        b.friction = 0.8f;
        if (s.parent >= 0) {
          auto& j = o.AddComponent<ConfigurableJoint>();
          j.connectedBody = parts[static_cast<size_t>(s.parent)]->GetComponent<RigidBody>();
          j.angularX = {JointMotion::Limited, -60, 60};
          j.angularY = {JointMotion::Limited, -10, 10};
          j.angularZ = {JointMotion::Limited, -60, 60};
          j.angularDrive.spring = 200;
          j.angularDrive.damper = 5;
        }
        parts.push_back(&o);
      }
      heads.push_back(parts[2]->GetComponent<RigidBody>());
      forearms.push_back(parts[4]->GetComponent<RigidBody>());
      forearms.push_back(parts[6]->GetComponent<RigidBody>());
      // The blade between the two hands, pointing at the other fighter.
      SceneObject& katana = scene.CreateObject("katana");
      katana.transform().SetPosition(root + facing * Vector3{0, 0.94f, 0.1f});
      auto& blade = katana.AddComponent<BoxCollider>();
      blade.size = {0.01f, 0.04f, 1.0f};
      blade.center = facing * Vector3{0, 0, 0.5f};
      auto& kb = katana.AddComponent<RigidBody>();
      kb.mass = 1;
      kb.sweepCollision = sweep;
      katana.AddComponent<FixedJoint>().SetConnectedBody(parts[4]->GetComponent<RigidBody>());
      katana.AddComponent<FixedJoint>().SetConnectedBody(parts[6]->GetComponent<RigidBody>());
    }
  }

  void Tick(int tick) {
    const float phase = static_cast<float>(tick) * 0.02f * 6.0f;
    for (RigidBody* h : heads) h->AddForce({0, 400, 0});
    for (size_t i = 0; i < forearms.size(); ++i)
      forearms[i]->AddForceAtPosition({0, 60 * std::sin(phase + static_cast<float>(i)), 40 * std::cos(phase)},
                                      forearms[i]->WorldCenterOfMass());
    world.Simulate(0.02f);
  }
};

void BM_DuelPhysicsTick(benchmark::State& state) {
  const int iterations = static_cast<int>(state.range(0));
  const int jointIterations = static_cast<int>(state.range(1));
  const bool sweep = state.range(2) != 0;
  auto duel = std::make_unique<Duel>(iterations, jointIterations, sweep);
  int tick = 0;
  long long allocations = 0, steadyTicks = 0;
  for (auto _ : state) {
    if (tick == 250) {  // start over every 5 s of play, before the bodies have all come to rest
      state.PauseTiming();
      duel = std::make_unique<Duel>(iterations, jointIterations, sweep);
      tick = 0;
      state.ResumeTiming();
    }
    const bool steady = tick >= 50;
    const long long before = AllocationCount();
    duel->Tick(tick++);
    if (steady) {
      allocations += AllocationCount() - before;
      ++steadyTicks;
    }
  }
  state.counters["bodies"] = 24;
  state.counters["allocs_per_tick"] = steadyTicks ? static_cast<double>(allocations) / static_cast<double>(steadyTicks) : 0;
}

BENCHMARK(BM_DuelPhysicsTick)
    ->ArgNames({"iterations", "jointIterations", "sweep"})
    ->ArgsProduct({{10, 20, 50}, {0}, {0, 1}})
    ->Args({10, 50, 0})
    ->Args({10, 50, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
