#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The key-value store of integers and strings that outlives the game: <dataDir>/prefs.json.
// Main thread only.
//
// Every write is durable when it returns: the whole store goes to a temporary file of this
// process's own, is fsynced, renamed over prefs.json, and the folder is fsynced, so a crash or
// power cut leaves either the old or the new file, never a torn one. A file that cannot be read as
// a store is kept aside as "prefs.json.corrupt-<time>" (logged as an error naming the file and the
// reason) and the store starts empty; so it does, logged, when prefs.json is not a regular file or
// is over 1 MiB.
//
// Several games may run on one data folder at once, and share it: each write takes the folder's
// lock (prefs.json.lock, see FolderLock), reads the file again, and writes it with only this run's
// own changes made on top, so a key another instance wrote and this one did not touch is kept.
// Where both changed one key since this run last read it, its merge rule decides (KeepHigher,
// SetStringMerge); without one, this run's value wins. What this run reads afterwards is the
// merged store.
//
// Before Open() (or when the folder cannot be created or written) the store lives in memory only;
// a failed write is logged as an error and the value is still kept for this run, and tried again
// with the next write. Keys and strings are UTF-8 text: a set whose key or value is not is refused
// (logged) and the store is unchanged.
class Preferences {
 public:
  // Opens (creating the folder if needed) and reads the store in `dataDir`.
  static void Open(std::filesystem::path dataDir);
  // An empty store that lives in memory only, for this run: nothing is read or written on disk.
  static void OpenInMemory();
  // The folder given to Open(), empty before and after OpenInMemory().
  static const std::filesystem::path& DataDir();

  static int GetInt(std::string_view key, int defaultValue = 0);
  // True once the store holds the value on disk (or in memory only, before Open), or a higher one
  // another game stored under a KeepHigher key; false when it was refused or its write failed
  // (logged), the value then kept for this run only and written again with the next write.
  static bool SetInt(std::string_view key, int value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  // As SetInt.
  static bool SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  // The stored value as JSON text ("3", "\"3\""), for messages; empty when the key is absent.
  static std::string ValueText(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the store now. Every write above already does; this is the explicit flush. False when
  // the write failed (logged).
  static bool Save();

  // Merge rules, for keys that another instance may change at the same time (they hold until the
  // program ends, across Open):
  // An integer key that only ever grows while others write it (progress): of this run's value and
  // another instance's newer one, the higher is stored. This run's own change is stored as it is
  // when nobody else changed the key (so it may still go down, say to wrap around).
  static void KeepHigher(std::string_view key);
  // A string key whose two newer versions `merge` combines (theirs: another instance's, mine:
  // this run's); the result is stored.
  using StringMerge = std::string (*)(const std::string& theirs, const std::string& mine);
  static void SetStringMerge(std::string_view key, StringMerge merge);
};

// The data folder when no --data-dir is given: $XDG_DATA_HOME/bamboo-duel, else
// ~/.local/share/bamboo-duel (a relative $XDG_DATA_HOME is ignored, as the XDG rules say).
std::filesystem::path DefaultDataDir();

}  // namespace platform
