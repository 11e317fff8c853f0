#pragma once
#include <string>

#include "platform/app/Run.h"

namespace platform {

class NullRenderBackend;

// The engine's own check scene, run while the game has no boot of its own: a main camera, a
// spinning lit cube, a post-processing volume, and a routine that fires a particle burst, waits
// for it to die out and then ends the run. Exercises the loop, routines, deferred destruction
// and the render data end to end.
bool BootSmokeScene(RunContext& context, std::string& error);

// Writes the smoke scene's results into context.report.details.
void ReportSmokeScene(RunContext& context, const NullRenderBackend* backend);

}  // namespace platform
