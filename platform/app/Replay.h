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

// Puts back the state the recorded run started from: the screen size and refresh rate, and the
// recorded preferences into the store while it is in memory only (before Preferences::Open, which a
// replay never calls: it neither reads nor writes the player's saved progress). Returns warnings for
// a record made by another build or on other asset data (the replay may diverge).
std::vector<std::string> RestoreRecordedState(const RunRecord& record, const std::string& file,
                                              const std::filesystem::path& assetRoot);

}  // namespace platform
