#pragma once
// Runs the real game executable as a child process and reads what a headless --json run prints:
// one JSON object per ended level, then the summary.
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TextFile.h"

namespace game_process {

struct GameRun {
  std::vector<nlohmann::json> levels;  // one object per ended level, in order
  nlohmann::json summary;
  int exitCode = -1;  // -1: not started, or ended by a signal
};

// `command` is a shell command line (the caller quotes its paths); standard output is read.
inline GameRun Run(const std::string& command) {
  GameRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    (j.contains("summary") ? run.summary : run.levels.emplace_back()) = j;
  }
  return run;
}

// The whole of a file the run wrote (its log, say); "" when there is none.
using test_files::ReadText;

}  // namespace game_process
