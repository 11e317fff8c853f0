#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/Options.h"
#include "platform/app/RunRecord.h"

namespace platform {

// How a complete run record (RunRecord.h) sets up the run that replays it. A bare pointer script
// sets up nothing: it is input only.

// The record's seed replaces the command line's (a --seed that disagrees is warned about: the file
// says how the run went); its --levels and --frames apply unless the command line gives its own
// (a shorter replay repeats a prefix of the run). Returns the warnings, each naming `file`.
std::vector<std::string> TakeRecordedOptions(const RunRecord& record, const std::string& file, Options& options);

// Whether this build may replay `record`: a complete record names the code and the asset data it
// was made with (CodeVersion(), DataVersion()), and any other code or data would play another duel.
// False with `error` naming the file and both sides' versions, e.g.
//   run.rec: recorded by another build of the game (code 1f0c…, data 8a2e…, build 0.1.0+a3dcd45);
//   this is code 77b1…, data 8a2e…, build 0.1.0+c0ffee1: a record replays only on the code and data
//   it was recorded with
// A version 1 record names no code: it replays only where its build and data are this build's. A
// bare pointer script is input only and always may.
bool CanReplay(const RunRecord& record, const std::string& file, const std::filesystem::path& assetRoot,
               std::string& error);

// Puts back the state the recorded run started from: the screen size and refresh rate, and the
// recorded preferences into the store while it is in memory only (before Preferences::Open, which a
// replay never calls: it neither reads nor writes the player's saved progress).
void RestoreRecordedState(const RunRecord& record);

}  // namespace platform
