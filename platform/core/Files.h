#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Reading a file the game was pointed at: only a regular file of a size that fits what it
// describes is read. A device, a FIFO or a folder in its place is refused at once (never waited
// on), and so is a file larger than `maxBytes`, instead of being read whole into memory.

// The whole file into `out`. False with the reason in `why` ("not a regular file", "larger than
// 1048576 bytes", or the system's error text); `out` is then unchanged.
bool ReadRegularFile(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string& why);

// The same checks without reading, for files that a library opens itself.
bool CheckRegularFile(const std::filesystem::path& file, size_t maxBytes, std::string& why);

// Whether `file` could be created (or replaced) now, without touching it: nothing there or a
// regular file (not a folder, a FIFO, a device or a symbolic link: "not a regular file"), and its
// folder takes a new file (a probe created and removed beside it). False with the reason in `why`.
bool CanCreateFile(const std::filesystem::path& file, std::string& why);

// Writes `bytes` as the whole of `file` (created or truncated), every write, the fsync and the
// close checked, so a full disk is an error and not a short file. A FIFO, a socket or a symbolic
// link there is refused at once, never waited on ("not a regular file"), and left as it was (a
// device is written as it is). On failure a regular file it made or cut short is removed (nothing
// half-written is left to pass for output) and `why` holds the reason.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& why);

}  // namespace platform
