#pragma once

namespace platform {

// The running application as game code sees it.
class Application {
 public:
  // Asks the driver to end the run after the current frame (also --levels N reached).
  static void Quit() { quit_ = true; }
  static bool QuitRequested() { return quit_; }
  // Driver side: a new run starts with no request.
  static void ResetQuit() { quit_ = false; }

 private:
  static inline bool quit_ = false;
};

}  // namespace platform
