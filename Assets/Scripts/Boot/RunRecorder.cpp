#include "Assets/Scripts/Boot/RunRecorder.h"

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "Assets/Scripts/Boot/StateHash.h"
#include "Assets/Scripts/Boot/ViewShares.h"
#include "platform/app/Application.h"
#include "platform/core/Fnv1a.h"

namespace boot {

RunRecorder::RunRecorder(platform::RunContext& context, Main& main) : context_(context), main_(&main) {
  main.SetLevelEndedListener([this](const Main::LevelOutcome& o) { OnLevelEnded(o); });
  main.SetLevelIndexStoredListener([this](int) { OnLevelIndexStored(); });
  main.SetLevelIndexNotStoredListener([this](int index) { OnLevelIndexNotStored(index); });
}

void RunRecorder::OnLevelIndexNotStored(int index) {
  const std::string why =
      "a level was cleared but its new index " + std::to_string(index) + " could not be saved (the error is logged above)";
  if (context_.options.headless) {
    // Nobody plays on: the line would promise a clear that the next launch does not know of, so
    // it is not printed, and the run ends at once with the failure.
    pendingClear_.reset();
    pendingUnsaved_.reset();
    Fail(why + "; the run ends");
    return;
  }
  // A player keeps playing (the HUD says the progress is not saved, the next clear tries again);
  // the line says the clear is not saved, and the run's status stays a failure unless a later
  // clear is stored, which covers this one.
  if (pendingUnsaved_) Emit(*pendingUnsaved_, true);
  pendingClear_.reset();
  pendingUnsaved_.reset();
  if (context_.report.failure.empty()) {
    context_.report.failure = why + ", nor any clear after it";
    unsavedFailure_ = true;
  }
}

void RunRecorder::Fail(const std::string& why) {
  if (context_.report.failure.empty()) context_.report.failure = why;
  platform::Application::Quit();
}

void RunRecorder::OnLevelEnded(const Main::LevelOutcome& o) {
  std::string line, unsaved;  // unsaved: a clear's line when its index could not be stored
  if (context_.options.json) {
    nlohmann::ordered_json j;
    j["level"] = o.levelIndex;
    j["number"] = static_cast<long long>(o.levelIndex) + 1;  // as the HUD shows it: LEVEL 1 for index 0
    j["name"] = o.name;
    j["cleared"] = o.cleared;
    j["seconds"] = o.seconds;
    j["playerHp"] = o.playerHp;
    j["enemyHp"] = o.enemyHp;
    j["ending"] = o.ending;
    if (const Level* level = main_ ? main_->CurrentLevel() : nullptr) {
      j["stateHash"] = platform::Fnv1a::ToHex(StateHash(level->object()));
      ViewShares::Shares view;
      if (const auto* shares = object().GetComponent<ViewShares>(); shares && shares->Of(level, view))
        j["view"] = {{"enemyHead", view.enemyHead}, {"playerBlade", view.playerBlade}, {"headHidden", view.headHidden}};
    }
    line = j.dump();
    j["saved"] = false;
    unsaved = j.dump();
  } else {
    char text[160];
    std::snprintf(text, sizeof text, "): %s after %.2f s, player hp %.2f, enemy hp %.2f", o.cleared ? "cleared" : "failed",
                  o.seconds, static_cast<double>(o.playerHp), static_cast<double>(o.enemyHp));
    // Numbered as the HUD shows it (LEVEL 1 for the first), with the level template's name.
    line = "LEVEL " + std::to_string(static_cast<long long>(o.levelIndex) + 1) + " (" + o.name + text;
    unsaved = line + ", not saved";
  }
  // A clear's line waits until its new index is stored: a printed clear is one no crash can lose.
  if (o.cleared) {
    pendingClear_ = std::move(line);
    pendingUnsaved_ = std::move(unsaved);
  } else {
    Emit(line, false);
  }
}

void RunRecorder::OnLevelIndexStored() {
  if (unsavedFailure_) {
    // The stored index is past every clear so far: none of them is lost any more.
    context_.report.failure.clear();
    unsavedFailure_ = false;
  }
  pendingUnsaved_.reset();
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
  // A stopped sequence plays nothing more: a run that was to end by itself would never end.
  const platform::Options& o = context_.options;
  if (main_ && main_->LevelSequenceStopped() && (o.headless || o.levels > 0))
    Fail("the level sequence has stopped (the error is logged above); the run ends");
}

}  // namespace boot
