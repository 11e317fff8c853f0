#include "platform/page/PageHooks.h"

namespace platform::page {

// No page hosts a native build.
void CallHook(const char*, const char*) {}

}  // namespace platform::page
