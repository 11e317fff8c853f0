#include "platform/core/Files.h"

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

bool CanCreateFile(const std::filesystem::path& file, std::string& why) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    why = "it is a folder";
    return false;
  }
  // Whatever else stands there (a FIFO, a device, a link) is not ours to replace or write into:
  // a FIFO would hold the run at its end for ever, a rename would swap a device for a file.
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return false;
  }
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  std::string name = file.filename().string();
  name.insert(name.begin(), '.');
  name += ".probe-" + std::to_string(::getpid());
  const std::filesystem::path probe = folder / name;
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& why) {
  // Non-blocking and not through a link, so a FIFO (which would wait for a reader for ever) or a
  // link put there since the run was checked is refused at once; only a regular file is cut short.
  Fd f{::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644)};
  if (f.fd < 0) {
    why = errno == ELOOP || errno == ENXIO ? "not a regular file" : std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  const bool regular = S_ISREG(st.st_mode);
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    why = "not a regular file";
    return false;
  }
  if (regular && ::ftruncate(f.fd, 0) != 0) {
    why = std::strerror(errno);
    return false;
  }
  auto fail = [&](int error) {
    why = std::strerror(error);
    ::close(f.fd);
    f.fd = -1;
    if (regular) ::unlink(file.c_str());
    return false;
  };
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems report a full disk only when the data reach it.
  if (regular && ::fsync(f.fd) != 0) return fail(errno);
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) {
    why = std::strerror(errno);
    if (regular) ::unlink(file.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
