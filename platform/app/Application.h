#pragma once
#include <functional>
#include <utility>

#include "platform/core/Guarded.h"

namespace platform {

// The running application as game code sees it.
class Application {
 public:
  // Asks the driver to end the run after the current frame (also --levels N reached; Ctrl+Q and
  // closing the window in a window).
  static void Quit() { quit_ = true; }
  static bool QuitRequested() { return quit_; }
  // Driver side: a new run starts with no request.
  static void ResetQuit() { quit_ = false; }

  // Whether the player can be offered a way out. A browser page is not closed by its game (a
  // run that ended there would leave a dead page), so its driver says false. Default true.
  static bool QuitOffered() { return quitOffered_; }
  static void SetQuitOffered(bool offered) { quitOffered_ = offered; }

  // The window gained (true) or lost (false) the keyboard focus. The driver reports it while it
  // handles the frame's events (a browser page also when it goes out of sight); headless runs
  // never do. What the listener throws is logged and goes no further (Guarded). Main thread only.
  using FocusListener = std::function<void(bool focused)>;
  static void SetFocusListener(FocusListener listener) { focusListener_ = std::move(listener); }
  static void ReportFocus(bool focused) {
    if (focusListener_) Guarded("a focus listener", [&] { focusListener_(focused); });
  }

 private:
  static inline bool quit_ = false;
  static inline bool quitOffered_ = true;
  static inline FocusListener focusListener_;
};

}  // namespace platform
