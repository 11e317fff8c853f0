/*
 * Bridges the browser storage calls to the page's JavaScript object, which holds all the state;
 * nothing is cached here, so each call sees its current value.
 */
#include "platform/prefs/BrowserStorage.h"

#include <emscripten.h>


// The write-back itself lives in storage.js (Module.bambooStorage), beside the mount.
// clang-format off
EM_JS(void, bamboo_storage_persist, (), { Module['bambooStorage'].persist(); });
EM_JS(int, bamboo_storage_pending, (), { return Module['bambooStorage'].pending() ? 1 : 0; });
EM_JS(int, bamboo_storage_elsewhere, (), { return Module['bambooStorage'].elsewhere ? 1 : 0; });
// Returns the text's length in UTF-8 bytes without the terminator, whether or not it copies, so a
// null out only measures.
EM_JS(int, bamboo_storage_error, (char* out, int size), {
  var text = Module['bambooStorage'].error;
  if (out) stringToUTF8(text, out, size);
  return lengthBytesUTF8(text);
});
// clang-format on

namespace platform::browser_storage {

void Persist() { bamboo_storage_persist(); }
bool Pending() { return bamboo_storage_pending() != 0; }
bool CanKeep(std::string& why) {
  if (bamboo_storage_elsewhere() == 0) return true;
  why = "the game is open in another tab, which keeps the progress: nothing is saved in this one";
  return false;
}
std::string LastError() {
  std::string out(static_cast<size_t>(bamboo_storage_error(nullptr, 0)), '\0');
  // The extra byte is for the terminator stringToUTF8 writes: 5 bytes of text need a size of 6.
  if (!out.empty()) bamboo_storage_error(out.data(), static_cast<int>(out.size()) + 1);
  return out;
}

}  // namespace platform::browser_storage
