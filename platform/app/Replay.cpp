/*
 * Sets up a replay in three steps, which RunApplication() takes in order. The recorded seed and
 * limits enter the options before PrepareRun() seeds Random. The versions are compared once the
 * asset root is set, and only a record that passes has its screen and preferences restored. An
 * incomplete record goes through each step unchanged.
 */
#include "platform/app/Replay.h"

#include "platform/app/RunVersion.h"
#include "platform/core/Screen.h"
#include "platform/prefs/Preferences.h"

namespace platform {

std::vector<std::string> TakeRecordedOptions(const RunRecord& record, const std::string& file, Options& options) {
  std::vector<std::string> warnings;
  if (!record.complete) return warnings;
  if (options.hasSeed && options.seed != record.seed)
    warnings.push_back(file + ": /seed: the recorded seed " + std::to_string(record.seed) + " replaces --seed " +
                       std::to_string(options.seed));
  options.seed = record.seed;
  // Without this, RunApplication() would draw a random seed over the recorded one.
  options.hasSeed = true;
  const auto take = [&](const char* name, int recorded, int& given) {
    // 0 means no limit was given, so the recorded one applies. With --levels 3 against a recorded
    // 5, or a recorded 0, the 3 stays and a warning is added.
    if (given == 0) {
      given = recorded;
    } else if (given != recorded) {
      warnings.push_back(file + ": /" + name + ": --" + name + " " + std::to_string(given) + " differs from the recorded " +
                         std::to_string(recorded) + " (the replay ends elsewhere)");
    }
  };
  take("levels", record.levels, options.levels);
  take("frames", record.frames, options.frames);
  return warnings;
}

bool CanReplay(const RunRecord& record, const std::string& file, const std::filesystem::path& assetRoot,
               std::string& error) {
  if (!record.complete) return true;
  const std::string code = CodeVersion(), data = DataVersion(assetRoot), build = BuildVersion();
  const std::string here = "this is code " + code + ", data " + data + ", build " + build;
  if (record.code.empty()) {
    if (record.build == build && record.dataVersion == data) return true;
    error = file + ": /version: a version 1 record names no code version; it replays only on the build and data it " +
            "names (build " + record.build + ", data " + record.dataVersion + "), and " + here;
    return false;
  }
  if (record.code == code && record.dataVersion == data) return true;
  // When both code and data differ, the message points at /code.
  error = file + ": " + (record.code != code ? "/code" : "/dataVersion") + ": recorded by another build of the game (code " +
          record.code + ", data " + record.dataVersion + ", build " + record.build + "); " + here +
          ": a record replays only on the code and data it was recorded with";
  return false;
}

void RestoreRecordedState(const RunRecord& record) {
  if (!record.complete) return;
  Screen::SetSize(record.screenWidth, record.screenHeight);
  Screen::SetRefreshRate(record.refreshRate);
  // Keys the record doesn't name are left as they are in the store.
  for (const auto& [key, value] : record.preferences) Preferences::SetInt(key, value);
}

}  // namespace platform
