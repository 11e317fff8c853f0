#pragma once
#include <cstdint>
#include <functional>

namespace platform {

struct RunContext;

// What the page's replay controls (web/replays.js) ask of the running game, through functions the
// wasm exports:
//   bamboo_replay_record()            the run record of what was played so far in this page, as the
//                                     file --record writes (empty text when the run keeps none)
//   bamboo_replay_check(path, name)   whether the record in the file `path` (the player's file,
//                                     called `name` in messages) can be replayed by this build:
//                                     empty text, or the reason, naming the file, the field and why
//                                     (not a record, a bare pointer script, unknown keys, another
//                                     build or other asset data, as CanReplay says for --replay,
//                                     larger than RunRecord::kMaxBytes)
//   bamboo_replay_paused()            1 while the game's clock stands still (the pause card shows)
// and tells the page when the run is over (Module.bambooRunEnded(status), when the page defines it).
// Checking reads the file and nothing else: no saved progress is read or written.
class PageReplay {
 public:
  // The run the page works on, from the browser driver's Open to the run's end; `framesRun` says
  // how many frames have run so far.
  static void Attach(RunContext& context, std::function<int64_t()> framesRun);
  static void Detach();
  // The run has ended with exit status `status` (after Detach).
  static void RunEnded(int status);
};

}  // namespace platform
