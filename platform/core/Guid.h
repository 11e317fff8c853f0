#pragma once
#include <string>

namespace platform {

// A random (version 4) GUID in its usual text form, lower case: "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
// Drawn from the operating system's random source, not from the game's seeded generator.
std::string NewGuid();

}  // namespace platform
