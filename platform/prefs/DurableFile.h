#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Replaces `file` with `contents` so that a crash at any moment leaves either the old or the new
// file: write "<file>.tmp", fsync it, rename it over `file`, fsync the folder. Returns an empty
// string on success, else what failed (with errno's text).
std::string WriteFileDurably(const std::filesystem::path& file, std::string_view contents);

}  // namespace platform
