#pragma once
#include <filesystem>
#include <string>

namespace platform {

// Holds the exclusive advisory lock (flock) on "<file>.lock" for as long as it lives, so that
// several games on one data folder take turns at the read-merge-write of a store. Every instance
// holds it only while it writes (a few milliseconds with the fsyncs), so a turn is waited for, up
// to `kMaxWaitSeconds`; a holder that keeps it longer (stopped or hung) makes Take fail instead of
// hanging the game.
class FolderLock {
 public:
  static constexpr double kMaxWaitSeconds = 10;

  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // Waits for the lock on "<file>.lock" (created if absent). Empty on success, else why not. A
  // lock file that cannot be made (a read-only or missing folder) or a file system that has no
  // locks is no reason to refuse: the write that follows reports its own failure, and works
  // unshared where locks do not exist. Empty then too, with Held() false.
  std::string Take(const std::filesystem::path& file);
  bool Held() const { return fd_ >= 0 && held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// Marks a file as in use by this process for as long as it lives (a shared flock on
// "<file>.open"), and tells whether another process had it marked already: a game that finds
// another one on its data folder says so. Nothing waits on it.
class FolderPresence {
 public:
  FolderPresence() = default;
  FolderPresence(const FolderPresence&) = delete;
  FolderPresence& operator=(const FolderPresence&) = delete;
  ~FolderPresence();

  // Marks `file` (leaving any file marked before); true when another process has it marked too.
  bool Mark(const std::filesystem::path& file);

 private:
  int fd_ = -1;
};

}  // namespace platform
