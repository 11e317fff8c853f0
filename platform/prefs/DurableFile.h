#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The one durable writer: every file the game keeps goes through it.
//
// Replaces `file` with `contents` so that a crash at any moment leaves either the old or the new
// file: write "<file>.tmp-<pid>" (a name of this process's own, so two games writing one folder
// never write or rename each other's half-written file), fsync it, rename it over `file`, fsync
// the folder. Returns an empty string on success, else what failed (with errno's text); nothing
// is reported written that is not on disk (in the browser: that is not this tab's to keep).
std::string WriteFileDurably(const std::filesystem::path& file, std::string_view contents);

// Removes what writes of `file` that never finished left behind ("<file>.tmp", "<file>.tmp-*").
// Only safe while no other process may be writing `file` (its FolderLock held).
void RemoveLeftoverTemporaries(const std::filesystem::path& file);

}  // namespace platform
