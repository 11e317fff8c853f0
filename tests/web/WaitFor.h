#pragma once
#include <emscripten.h>

#include <chrono>
#include <functional>

namespace web_testing {

// Lets the page's event loop run (IndexedDB, XMLHttpRequest and timers call back only then)
// until `done` holds or `ceiling` has passed; true when it holds. The programs that use it are
// linked with ASYNCIFY, which emscripten_sleep needs.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds ceiling = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + ceiling;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    emscripten_sleep(5);
  }
  return true;
}

}  // namespace web_testing
