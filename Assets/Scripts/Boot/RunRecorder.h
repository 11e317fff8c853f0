#pragma once
#include <string>

#include "Main.h"
#include "platform/app/Run.h"
#include "platform/scene/Component.h"

namespace boot {

// Writes one line per ended level (a JSON object with --json, a readable line otherwise) to
// standard output, keeps the run report's counts, and ends the run once --levels N levels have
// ended and the sequence has finished that level's wait (so a clear's new index is saved first).
class RunRecorder : public platform::Component {
 public:
  RunRecorder(platform::RunContext& context, Main& main);

  int LevelsEnded() const { return ended_; }

 protected:
  void OnLateFrame() override;

 private:
  void OnLevelEnded(const Main::LevelOutcome& outcome);

  platform::RunContext& context_;
  platform::Ref<Main> main_;
  int ended_ = 0;
  bool quitWhenIdle_ = false;
};

}  // namespace boot
