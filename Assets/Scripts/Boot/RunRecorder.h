#pragma once
#include <optional>
#include <string>

#include "Assets/Scripts/Main.h"
#include "platform/app/Run.h"
#include "platform/scene/Component.h"

namespace boot {

// Writes one line per ended level (a JSON object with --json, with the level's StateHash as 16 hex
// digits in "stateHash" and, when a ViewShares sits on the same object, what the camera showed in
// "view"; a readable line otherwise) to
// standard output, keeps the run report's counts, and ends the run once --levels N levels have
// ended and the sequence has finished that level's wait (so a clear's new index is saved first).
// A failure's line is printed at the frame the sequence sees the end; a clear's (its values from
// that same frame) only once its new index is durably stored, so a printed clear survives a kill.
// The counts follow the printed lines. In a headless run a clear whose index cannot be stored is
// not printed and ends the run as failed. In a window the player plays on: the clear is printed
// marked as not saved ("saved": false with --json, ", not saved" otherwise), and the run ends
// with status 1 unless a later clear's store succeeded (its index covers the earlier clears). A
// stopped level sequence in a headless or --levels N run ends it as failed.
class RunRecorder : public platform::Component {
 public:
  RunRecorder(platform::RunContext& context, Main& main);

  int LevelsEnded() const { return ended_; }

 protected:
  void OnLateFrame() override;

 private:
  void OnLevelEnded(const Main::LevelOutcome& outcome);
  void OnLevelIndexStored();
  void OnLevelIndexNotStored(int index);
  // Ends the run with `why` as its failure (exit status 1), after this frame.
  void Fail(const std::string& why);
  // Prints one level's line and counts it.
  void Emit(const std::string& line, bool cleared);

  platform::RunContext& context_;
  platform::Ref<Main> main_;
  int ended_ = 0;
  bool quitWhenIdle_ = false;
  std::optional<std::string> pendingClear_;  // a clear's line, until its new index is stored
  std::optional<std::string> pendingUnsaved_;  // the same line marked as not saved
  bool unsavedFailure_ = false;  // the run's failure is a clear not stored (cleared by a later store)
};

}  // namespace boot
