#pragma once
// The world settings a duel needs, for whoever owns the world (the game's boot, the test worlds).
#include "platform/physics/PhysicsWorld.h"

// One internal step per 0.02 s tick: the katana's sweep follows the blade's arc, so sub-steps are
// not needed against tunnelling. The katana welded to both forearms closes a loop of joints that
// stretches unless the joints get many iterations; contacts converge with few, so only the joints
// get 50.
inline platform::PhysicsSettings DuelPhysicsSettings() {
  platform::PhysicsSettings s;
  s.solverIterations = 10;
  s.jointIterations = 50;
  s.subSteps = 1;
  return s;
}
