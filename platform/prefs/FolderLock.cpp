/*
 * Coordinates processes through flock on small files beside the data file. One class polls for an
 * exclusive lock with a deadline, the other tests for company and then keeps a shared lock. Both
 * tie the lock to a descriptor that their destructor closes, so the object's lifetime is the
 * lock's.
 */
#include "platform/prefs/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"

namespace platform {

FolderLock::~FolderLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

std::string FolderLock::Take(const std::filesystem::path& file) {
  std::filesystem::path name = file;
  name += ".lock";
  fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd_ < 0) return {};
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(kMaxWaitSeconds);
  for (;;) {
    // Non-blocking, because a blocking flock could not watch the deadline.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return {};
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      static bool told = false;
      if (!told) Log::Warning(name.string() + ": cannot be locked (" + std::strerror(errno) +
                              "): another game on this data folder could overwrite this one's progress");
      told = true;
      // The descriptor stays open but held_ stays false, so the caller goes on without exclusion
      // and Held() tells it so.
      return {};
    }
    if (Clock::now() >= deadline)
      return name.string() + ": another game on this data folder has held the lock for over " +
             std::to_string(static_cast<int>(kMaxWaitSeconds)) + " s";
    // Others hold it for one durable write: a short poll keeps the wait short.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

FolderPresence::~FolderPresence() {
  if (fd_ >= 0) ::close(fd_);
}

bool FolderPresence::Mark(const std::filesystem::path& file) {
  // Closing the old descriptor drops the earlier mark.
  if (fd_ >= 0) ::close(fd_);
  std::filesystem::path name = file;
  name += ".open";
  fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd_ < 0) return false;
  // An exclusive lock is only had while nobody else holds the shared one.
  const bool alone = ::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
  ::flock(fd_, LOCK_SH | LOCK_NB);
  // An flock error other than EWOULDBLOCK counts as alone, so a file system without locks reports
  // no other process.
  return !alone;
}

}  // namespace platform
