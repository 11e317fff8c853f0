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

// The one writer for every file the game writes (preferences, run records, screenshots).
// Replaces `file` with `bytes` so that a crash or a full disk at any moment leaves either the old
// file or the new one, never a mix: writes DurableTempFile(file), every write checked, fsyncs it,
// renames it over `file` and fsyncs the folder. On failure the temporary file is removed, `file`
// is as it was, and `why` says which step failed on which path with the system's text
// ("cannot create /data/prefs.json.tmp-4242: Permission denied"); only when the folder cannot be
// fsynced after the rename does `file` already hold the new bytes (false all the same: that they
// survive a power cut is not known). A device at `file` cannot be renamed
// over: it is written in place, every write checked. A FIFO or a socket there (or a link to one) is
// refused at once and left as it was ("cannot replace <file>: not a regular file"): a FIFO would
// wait for a reader for ever. (The command line's targets are refused before the run when they are
// anything but a regular file: CanCreateFile.) `mode` is the new file's permission bits before the umask.
bool WriteFileDurably(const std::filesystem::path& file, std::string_view bytes, std::string& why,
                      unsigned mode = 0644);

// The temporary file WriteFileDurably writes beside `file`: "<file>.tmp-<pid>", a name of this
// process's own, so two games writing one folder never write or rename each other's half-written
// file. One found at start-up is what a write that never finished left; `file` is intact.
std::filesystem::path DurableTempFile(const std::filesystem::path& file);

// Removes every temporary file writes of `file` left behind ("<file>.tmp", "<file>.tmp-*"), any
// process's. Only safe while no other process may be writing `file` (a lock held that every
// writer of it takes, as the preferences' FolderLock).
void RemoveDurableTempFiles(const std::filesystem::path& file);

}  // namespace platform
