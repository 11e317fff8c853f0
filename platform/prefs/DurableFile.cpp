/*
 * Replaces a whole file by way of a temporary sibling, and clears away siblings that interrupted
 * writes left behind. The writer asks browser storage for permission before it touches anything,
 * and starts the write-back only after every step has succeeded. Failures come back as text, and
 * one between creating the temporary and renaming it also removes it.
 */
#include "platform/prefs/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <cstring>

#include "platform/prefs/BrowserStorage.h"

namespace platform {
namespace {

std::string Failure(const char* what, const std::filesystem::path& p) {
  return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

}  // namespace

std::string WriteFileDurably(const std::filesystem::path& file, std::string_view contents) {
  std::string refused;
  if (!browser_storage::CanKeep(refused)) return refused;
  std::filesystem::path tmp = file;
  tmp += ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Failure("cannot create", tmp);
  const char* data = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The text is built before close and unlink, since either may overwrite the errno it reads.
      std::string why = Failure("cannot write", tmp);
      ::close(fd);
      ::unlink(tmp.c_str());
      return why;
    }
    // write may take fewer bytes than asked: with 60 of 100 taken, the next round starts at byte
    // 60 with 40 left.
    data += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    std::string why = Failure("cannot fsync", tmp);
    ::close(fd);
    ::unlink(tmp.c_str());
    return why;
  }
  if (::close(fd) != 0) {
    std::string why = Failure("cannot close", tmp);
    ::unlink(tmp.c_str());
    return why;
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    std::string why = Failure("cannot rename onto", file);
    ::unlink(tmp.c_str());
    return why;
  }
  // The rename itself is only durable once the folder's entry is on disk.
  std::filesystem::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // From here the new contents already stand under the real name, so an error means only that the
  // rename may not survive a crash.
  if (dfd < 0) return Failure("cannot open folder", dir);
  int rc = ::fsync(dfd);
  std::string why = rc != 0 ? Failure("cannot fsync folder", dir) : std::string();
  ::close(dfd);
  // In the browser the file is only in memory until it is copied back to IndexedDB.
  if (why.empty()) browser_storage::Persist();
  return why;
}

void RemoveLeftoverTemporaries(const std::filesystem::path& file) {
  const std::string prefix = file.filename().string() + ".tmp";
  std::filesystem::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // For prefs.json this matches prefs.json.tmp and prefs.json.tmp-812, but not prefs.json.tmpl.
    if (name == prefix || name.rfind(prefix + "-", 0) == 0) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

}  // namespace platform
