#include "Boot/RunRecorder.h"

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "Boot/StateHash.h"
#include "platform/app/Application.h"
#include "platform/core/Fnv1a.h"

namespace boot {

RunRecorder::RunRecorder(platform::RunContext& context, Main& main) : context_(context), main_(&main) {
  main.SetLevelEndedListener([this](const Main::LevelOutcome& o) { OnLevelEnded(o); });
  main.SetLevelIndexStoredListener([this](int) { OnLevelIndexStored(); });
}

void RunRecorder::OnLevelEnded(const Main::LevelOutcome& o) {
  std::string line;
  if (context_.options.json) {
    nlohmann::ordered_json j;
    j["level"] = o.levelIndex;
    j["name"] = o.name;
    j["cleared"] = o.cleared;
    j["seconds"] = o.seconds;
    j["playerHp"] = o.playerHp;
    j["enemyHp"] = o.enemyHp;
    j["ending"] = o.ending;
    if (const Level* level = main_ ? main_->CurrentLevel() : nullptr)
      j["stateHash"] = platform::Fnv1a::ToHex(StateHash(level->object()));
    line = j.dump();
  } else {
    char text[160];
    std::snprintf(text, sizeof text, "): %s after %.2f s, player hp %.2f, enemy hp %.2f", o.cleared ? "cleared" : "failed",
                  o.seconds, static_cast<double>(o.playerHp), static_cast<double>(o.enemyHp));
    line = "level " + std::to_string(o.levelIndex) + " (" + o.name + text;
  }
  // A clear's line waits until its new index is stored: a printed clear is one no crash can lose.
  if (o.cleared)
    pendingClear_ = std::move(line);
  else
    Emit(line, false);
}

void RunRecorder::OnLevelIndexStored() {
  if (!pendingClear_) return;
  Emit(*pendingClear_, true);
  pendingClear_.reset();
}

void RunRecorder::Emit(const std::string& line, bool cleared) {
  platform::RunReport& report = context_.report;
  ++ended_;
  ++report.levels;
  (cleared ? report.cleared : report.failed) += 1;
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  if (context_.options.levels > 0 && ended_ >= context_.options.levels) quitWhenIdle_ = true;
}

void RunRecorder::OnLateFrame() {
  // Late, after the routines: the sequence has just finished its wait and not yet started the
  // next level, and a cleared level's index is stored.
  if (quitWhenIdle_ && main_ && !main_->LevelSequenceRunning()) platform::Application::Quit();
}

}  // namespace boot
