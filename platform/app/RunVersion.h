#pragma once
#include <filesystem>
#include <string>

namespace platform {

// What a run record names the program and the data by: a replay runs only on the code and data
// its record was made with (anything else would play another duel).

// The project version and the source commit (`git describe --always --dirty`), fixed when the
// build was configured: "0.1.0+a3dcd45-dirty"; the version alone outside a git checkout.
std::string BuildVersion();

// The code that decides how a run goes, fixed when the build was made: 16 hex digits of a SHA-256
// over the game's and the engine layer's sources (Assets/Scripts, HyperCasual, platform), Bullet's
// recipe and patch and the top-level build file. The same for the desktop and the browser build of
// one source tree (they step a duel to the same bits), different after any change of those files.
std::string CodeVersion();

// A 64-bit FNV-1a fingerprint (16 hex digits) of every file under `root`: each one's path
// relative to `root`, size and bytes, in path order. A missing folder hashes as an empty one.
std::string DataVersion(const std::filesystem::path& root);

}  // namespace platform
