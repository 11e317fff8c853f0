/*
 * Does the file and process work the fuzz targets share. ScratchDir makes its folder once and
 * leaves the path in scratch for the exit handler. Failing to make that folder or to write a file
 * ends in Fail, whose abort skips the handler, so the folder then stays on disk.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace fuzz {

namespace {
// Plain storage: the exit handler may run after static objects are gone.
char scratch[4096];
}  // namespace

const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bamboo-fuzz-XXXXXX";
    // The size check keeps a byte for the terminator, so at most 4095 characters pass; mkdtemp
    // replaces the Xs in place.
    if (pattern.size() >= sizeof scratch || !mkdtemp(pattern.data())) Fail("cannot create a scratch folder");
    // copy adds no terminator; the zeroed static array supplies it.
    pattern.copy(scratch, pattern.size());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::path(scratch), ec);
    });
    return std::filesystem::path(pattern);
  }();
  return dir;
}

void WriteFile(const std::filesystem::path& file, std::string_view text) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes, so a write that fails only then is still caught below.
  out.close();
  if (!out) Fail("cannot write " + file.string());
}

void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
}

void QuietLog() {
  if (!std::getenv("BAMBOO_FUZZ_LOG")) platform::Log::SetLevel("off");
}

void Fail(std::string_view what) {
  std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace fuzz
