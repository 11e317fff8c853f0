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
  // One byte more than the file: the read that finds its end goes there, where growing the buffer
  // then would copy the whole file and, for a moment, hold it twice.
  bytes.resize(static_cast<size_t>(st.st_size) + 1);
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

std::filesystem::path DurableTempFile(const std::filesystem::path& file) {
  std::filesystem::path tmp = file;
  tmp += ".tmp-" + std::to_string(::getpid());
  return tmp;
}

void RemoveDurableTempFiles(const std::filesystem::path& file) {
  const std::string prefix = file.filename().string() + ".tmp";
  std::filesystem::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == prefix || name.rfind(prefix + "-", 0) == 0) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

namespace {

std::string Failure(const char* step, const std::filesystem::path& p, int error) {
  return std::string(step) + " " + p.string() + ": " + std::strerror(error);
}

// Every byte, or false with errno set.
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteInPlace(const std::filesystem::path& file, std::string_view bytes, std::string& why) {
  // Without blocking: a FIFO put there since it was looked at fails at once.
  Fd f{::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (f.fd < 0) {
    why = Failure("cannot open", file, errno);
    return false;
  }
  if (!WriteAll(f.fd, bytes)) {
    why = Failure("cannot write", file, errno);
    return false;
  }
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) {
    why = Failure("cannot close", file, errno);
    return false;
  }
  return true;
}

}  // namespace

bool WriteFileDurably(const std::filesystem::path& file, std::string_view bytes, std::string& why, unsigned mode) {
  struct stat existing {};
  if (::stat(file.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) {
      why = Failure("cannot replace", file, EISDIR);
      return false;
    }
    // A FIFO would wait for a reader for ever, and a socket takes no file.
    if (!S_ISCHR(existing.st_mode) && !S_ISBLK(existing.st_mode)) {
      why = "cannot replace " + file.string() + ": not a regular file";
      return false;
    }
    return WriteInPlace(file, bytes, why);
  }
  const std::filesystem::path tmp = DurableTempFile(file);
  Fd f{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, static_cast<mode_t>(mode))};
  if (f.fd < 0) {
    why = Failure("cannot create", tmp, errno);
    return false;
  }
  auto fail = [&](const char* step, const std::filesystem::path& where) {
    why = Failure(step, where, errno);
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
    ::unlink(tmp.c_str());
    return false;
  };
  if (!WriteAll(f.fd, bytes)) return fail("cannot write", tmp);
  // Some file systems report a full disk only when the data reach it.
  if (::fsync(f.fd) != 0) return fail("cannot fsync", tmp);
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) return fail("cannot close", tmp);
  if (::rename(tmp.c_str(), file.c_str()) != 0) return fail("cannot rename onto", file);
  // The rename itself is only durable once the folder's entry is on disk.
  std::filesystem::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  Fd folder{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd < 0) {
    why = Failure("cannot open folder", dir, errno);
    return false;
  }
  if (::fsync(folder.fd) != 0) {
    why = Failure("cannot fsync folder", dir, errno);
    return false;
  }
  return true;
}

}  // namespace platform
