#include "platform/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

std::string TooLarge(size_t maxBytes) { return "larger than " + std::to_string(maxBytes) + " bytes"; }

bool CheckStat(const struct stat& st, size_t maxBytes, std::string& why) {
  if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    why = TooLarge(maxBytes);
    return false;
  }
  return true;
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool ReadRegularFile(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string& why) {
  // Non-blocking, so that opening a FIFO nobody writes to returns instead of waiting; the type is
  // then checked on the open descriptor, so nothing can be swapped in between.
  Fd f{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (f.fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (!CheckStat(st, maxBytes, why)) return false;
  std::string bytes;
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t have = 0;
  // Up to one byte beyond the limit: a file that grew since fstat is still caught.
  for (;;) {
    if (have == bytes.size()) {
      if (bytes.size() > maxBytes) {
        why = TooLarge(maxBytes);
        return false;
      }
      bytes.resize(std::min(maxBytes + 1, bytes.size() + 65536));
    }
    const ssize_t n = ::read(f.fd, bytes.data() + have, bytes.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  if (have > maxBytes) {
    why = TooLarge(maxBytes);
    return false;
  }
  bytes.resize(have);
  out = std::move(bytes);
  return true;
}

bool CheckRegularFile(const std::filesystem::path& file, size_t maxBytes, std::string& why) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return CheckStat(st, maxBytes, why);
}

}  // namespace platform
