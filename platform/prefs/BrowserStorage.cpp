#include "platform/prefs/BrowserStorage.h"

// The desktop: a durable write is on disk when it returns.
namespace platform::browser_storage {

void Persist() {}
bool Pending() { return false; }
bool CanKeep(std::string&) { return true; }
std::string LastError() { return {}; }

}  // namespace platform::browser_storage
