#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/app/Run.h"
#include "platform/app/RunState.h"
#include "platform/prefs/Preferences.h"

// The game benchmarks' start: `run` set up as `bamboo-duel --headless --autoplay --seed S` sets
// itself up (PrepareRun), its preferences in an emptied scratch folder of this process named
// after `name`, so no benchmark reads or writes a player's saved game.
inline void StartAutoplayRun(platform::RunState& run, uint32_t seed, const std::string& name) {
  run.options.headless = true;
  run.options.autoplay = true;
  run.options.seed = seed;
  run.options.hasSeed = true;
  platform::PrepareRun(run.options, BambooGame());
  platform::Preferences::Open(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())));
  platform::Preferences::DeleteAll();
}
