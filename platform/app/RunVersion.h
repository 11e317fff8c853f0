#pragma once
#include <filesystem>
#include <string>

namespace platform {

// What a run record names the program and the data by, so a replay on another build or other
// data is warned about (it may diverge).

// The project version and the source commit (`git describe --always --dirty`), fixed when the
// build was configured: "0.1.0+a3dcd45-dirty"; the version alone outside a git checkout.
std::string BuildVersion();

// A 64-bit FNV-1a fingerprint (16 hex digits) of every file under `root`: each one's path
// relative to `root`, size and bytes, in path order. A missing folder hashes as an empty one.
std::string DataVersion(const std::filesystem::path& root);

}  // namespace platform
