#pragma once
#include <functional>
#include <string_view>
#include <utility>

#include "platform/core/Guarded.h"

namespace platform {

// Key presses in the window, for debugging controls. The windowed driver reports each press (not
// its repeats) by the key's name as SDL spells it ("C", "F2", "Space") while it handles the
// frame's events, before the frame runs; headless runs report none. Main thread only.
class KeyEvents {
 public:
  using Listener = std::function<void(std::string_view key)>;
  // Replaces the listener (an empty one: nobody listens).
  static void SetListener(Listener listener) { listener_ = std::move(listener); }
  // Driver side. What the listener throws is logged and goes no further (Guarded): the driver's
  // event loop, and in a browser the page's script that reports a hidden page, go on.
  static void Report(std::string_view key) {
    if (listener_) Guarded("a key listener", [&] { listener_(key); });
  }

 private:
  static inline Listener listener_;
};

}  // namespace platform
