/*
 * Runs PidStep on target minus current; deltaTime must not be zero, as it divides.
 */
#include "Assets/Scripts/PidPosition.h"

#include "Assets/Scripts/PidStep.h"

using platform::Vector3;

Vector3 PidPosition::Update(Vector3 target, Vector3 current, float deltaTime) {
  return PidStep(target - current, deltaTime, p, i, d, _integral, _lastError);
}
