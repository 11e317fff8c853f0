#pragma once
#include <utility>

#include "platform/app/Options.h"
#include "platform/app/PlayerLoop.h"
#include "platform/app/PointerInput.h"
#include "platform/app/Run.h"
#include "platform/app/RunRecord.h"
#include "platform/scene/Scene.h"

namespace platform {

// What a run holds while its frames go: the options it runs with, the record it replays (with
// --replay), the scene and its player loop, the report, the pointer input and the context that a
// boot function and a driver get. RunApplication keeps one for as long as the run lasts; a
// benchmark that plays the game makes its own and sets it up the same way (PrepareRun,
// AddRunSteps). Members are destroyed in reverse: the scene goes before the options it read.
struct RunState {
  explicit RunState(Options o = {}) : options(std::move(o)) {}
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  Options options;
  RunRecord replay;  // read once, with --replay
  Scene scene;
  PlayerLoop loop{scene};
  RunReport report;
  PointerInput pointers;
  RunContext context{options, scene, loop, report, pointers.Script()};
};

}  // namespace platform
