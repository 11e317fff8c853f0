/*
 * Names the program by two strings built into it, and a data folder by one hash over its files'
 * names, bytes and sizes.
 */
#include "platform/app/RunVersion.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/core/Fnv1a.h"
// BAMBOO_CODE_VERSION, written at build time (cmake/CodeVersion.cmake).
#include "platform/app/CodeVersion.inc"

#ifndef BAMBOO_BUILD_VERSION
#define BAMBOO_BUILD_VERSION "unknown"
#endif

namespace platform {

std::string BuildVersion() { return BAMBOO_BUILD_VERSION; }

std::string CodeVersion() { return BAMBOO_CODE_VERSION; }

std::string DataVersion(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), root, ec).generic_string());
  // Directory iteration has no fixed order, so without the sort the same files could give
  // different hashes.
  std::sort(files.begin(), files.end());

  Fnv1a hash;
  std::vector<char> buffer(1 << 16);
  for (const std::string& name : files) {
    hash.Add(name);
    // The NUL ends the name: file "a" holding "bc" and file "ab" holding "c" would otherwise both
    // start with "abc".
    hash.Add(std::string_view("\0", 1));
    std::ifstream in(root / name, std::ios::binary);
    uint64_t size = 0;
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      // The last read can come up short, so only the bytes it got are hashed.
      const auto got = static_cast<size_t>(in.gcount());
      hash.Add(buffer.data(), got);
      size += got;
    }
    hash.Add(size);
  }
  return hash.Hex();
}

}  // namespace platform
