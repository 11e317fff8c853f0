#include "Boot/RunRecorder.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"

namespace boot {

RunRecorder::RunRecorder(platform::RunContext& context, Main& main) : context_(context), main_(&main) {
  main.SetLevelEndedListener([this](const Main::LevelOutcome& o) { OnLevelEnded(o); });
}

void RunRecorder::OnLevelEnded(const Main::LevelOutcome& o) {
  platform::RunReport& report = context_.report;
  ++ended_;
  ++report.levels;
  (o.cleared ? report.cleared : report.failed) += 1;
  if (context_.options.json) {
    nlohmann::ordered_json j;
    j["level"] = o.levelIndex;
    j["name"] = o.name;
    j["cleared"] = o.cleared;
    j["seconds"] = o.seconds;
    j["playerHp"] = o.playerHp;
    j["enemyHp"] = o.enemyHp;
    std::printf("%s\n", j.dump().c_str());
  } else {
    std::printf("level %d (%s): %s after %.2f s, player hp %.2f, enemy hp %.2f\n", o.levelIndex, o.name.c_str(),
                o.cleared ? "cleared" : "failed", o.seconds, static_cast<double>(o.playerHp),
                static_cast<double>(o.enemyHp));
  }
  std::fflush(stdout);
  if (context_.options.levels > 0 && ended_ >= context_.options.levels) quitWhenIdle_ = true;
}

void RunRecorder::OnLateFrame() {
  // Late, after the routines: the sequence has just finished its wait and not yet started the
  // next level, and a cleared level's index is stored.
  if (quitWhenIdle_ && main_ && !main_->LevelSequenceRunning()) platform::Application::Quit();
}

}  // namespace boot
