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
  options.hasSeed = true;
  const auto take = [&](const char* name, int recorded, int& given) {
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

std::vector<std::string> RestoreRecordedState(const RunRecord& record, const std::string& file,
                                              const std::filesystem::path& assetRoot) {
  std::vector<std::string> warnings;
  if (!record.complete) return warnings;
  Screen::SetSize(record.screenWidth, record.screenHeight);
  Screen::SetRefreshRate(record.refreshRate);
  for (const auto& [key, value] : record.preferences) Preferences::SetInt(key, value);
  const std::string build = BuildVersion();
  if (record.build != build)
    warnings.push_back(file + ": /build: recorded by " + record.build + ", replayed by " + build +
                       " (the replay may diverge)");
  const std::string data = DataVersion(assetRoot);
  if (record.dataVersion != data)
    warnings.push_back(file + ": /dataVersion: recorded on data " + record.dataVersion + ", the assets are " + data +
                       " (the replay may diverge)");
  return warnings;
}

}  // namespace platform
