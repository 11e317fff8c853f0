// The preferences file: the fuzz bytes are <dataDir>/prefs.json when the store opens. A file that
// is not a store must be kept aside byte for byte; either way the store then takes a string and
// an integer, and reopening must give them back without setting anything aside.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/prefs/Preferences.h"
#include "tests/fuzz/FuzzSupport.h"

using platform::Preferences;

namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The one file kept aside in `dir`, or an empty path.
std::filesystem::path Aside(const std::filesystem::path& dir) {
  std::filesystem::path found;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) != 0) continue;
    if (!found.empty()) fuzz::Fail("two files kept aside after one open");
    found = e.path();
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = fuzz::ScratchDir() / "data";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile(dir / "prefs.json", bytes);

  Preferences::Open(dir);
  const std::filesystem::path aside = Aside(dir);
  if (!aside.empty()) {
    if (ReadAll(aside) != bytes) fuzz::Fail("the file kept aside differs from the file that was there");
    if (std::filesystem::exists(dir / "prefs.json")) fuzz::Fail("a refused file is still read as the store");
  }

  // A value made of the input's first bytes, whatever they are.
  const std::string value = bytes.substr(0, 64);
  const int number = static_cast<int>(size) - 1000;
  Preferences::SetString("fuzz.value", value);
  Preferences::SetInt("fuzz.number", number);
  const bool stored = Preferences::GetString("fuzz.value", "\x01") == value;

  std::filesystem::remove(aside, ec);
  Preferences::Open(dir);
  if (!Aside(dir).empty()) fuzz::Fail("the store's own file was refused on reopening");
  if (Preferences::GetInt("fuzz.number") != number) fuzz::Fail("an integer did not survive reopening");
  if (stored && Preferences::GetString("fuzz.value", "\x01") != value) fuzz::Fail("a string did not survive reopening");
  return 0;
}
