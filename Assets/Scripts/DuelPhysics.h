#pragma once
// The world settings a duel needs, for whoever owns the world (the game's boot, the test worlds).
#include "platform/physics/PhysicsWorld.h"

// The katana welded to both forearms closes a loop of joints that stretches unless the joints get
// many iterations; contacts converge with few, so only the joints get 15 per internal step. Two
// internal steps per 0.02 s tick hold the welds closer in fast swings than one step with twice the
// joint iterations, for about the same cost; the katana's sweep keeps a fast blade from passing
// through a segment.
// m: well below the ground (y = 0) and everything standing on it.
inline constexpr float FallLimitY = -50;

inline platform::PhysicsSettings DuelPhysicsSettings() {
  platform::PhysicsSettings s;
  s.solverIterations = 10;
  s.jointIterations = 15;
  s.subSteps = 2;
  // A cut-off limb or a dropped katana that leaves the ground's edge stops here, far below
  // anything a duel reaches.
  s.fallLimitY = FallLimitY;
  return s;
}
