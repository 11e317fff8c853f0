#include "platform/prefs/Preferences.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/JsonNesting.h"
#include "platform/core/Log.h"
#include "platform/prefs/BrowserStorage.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

// A level index and the reporter's small record fit many times over: a bigger file is not a store.
constexpr size_t kMaxStoreBytes = 1u << 20;

struct Store {
  std::filesystem::path dir;
  std::filesystem::path file;  // empty before Open: memory only
  Json values = Json::object();
};

Store& S() {
  static Store s;
  return s;
}

// What is wrong with a stored file, or "" when it is a good store.
std::string Check(const Json& j) {
  if (!j.is_object()) return "expected an object of integers and strings";
  for (const auto& [key, value] : j.items()) {
    if (value.is_string()) continue;
    if (value.is_number_integer() && !value.is_number_unsigned()) {
      auto i = value.get<std::int64_t>();
      if (i >= INT_MIN && i <= INT_MAX) continue;
    } else if (value.is_number_unsigned() && value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)) {
      continue;
    }
    return "/" + key + ": expected an integer or a string";
  }
  return {};
}

std::filesystem::path AsideName(const std::filesystem::path& file) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::filesystem::path base = file;
  base += std::string(".corrupt-") + stamp;
  std::filesystem::path name = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(name, ec); ++n) {
    name = base.string() + '-' + std::to_string(n);
  }
  return name;
}

// The file is JSON, which holds UTF-8 text only: one key or string that is not would make every
// later write of the whole store fail.
bool IsUtf8(std::string_view text) {
  try {
    (void)Json(std::string(text)).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

// Refuses (logged) a key or value the file cannot hold.
bool Storable(std::string_view key, std::string_view value = {}) {
  if (IsUtf8(key) && IsUtf8(value)) return true;
  Log::Error("preference " + Json(std::string(key)).dump(-1, ' ', false, Json::error_handler_t::replace) +
             " not stored: " + (IsUtf8(key) ? "the value" : "the key") + " is not valid UTF-8");
  return false;
}

bool Write() {
  Store& s = S();
  if (s.file.empty()) return true;
  std::string why;
  if (!WriteFileDurably(s.file, s.values.dump(2) + "\n", why, 0600)) {
    Log::Error("preferences not saved: " + why);
    return false;
  }
  // In the browser the file is only in memory until it is copied back to IndexedDB.
  browser_storage::Persist();
  return true;
}

}  // namespace

void Preferences::Open(std::filesystem::path dataDir) {
  Store& s = S();
  s.dir = std::move(dataDir);
  s.file = s.dir / "prefs.json";
  s.values = Json::object();
  std::error_code ec;
  std::filesystem::create_directories(s.dir, ec);
  if (ec) Log::Error("preferences folder " + s.dir.string() + " cannot be created: " + ec.message());
  // A temporary file is only ever left by a write that never finished: the real file is intact.
  std::filesystem::remove(DurableTempFile(s.file), ec);

  if (!std::filesystem::exists(std::filesystem::symlink_status(s.file, ec))) return;  // no store yet
  std::string text, why;
  if (!ReadRegularFile(s.file, kMaxStoreBytes, text, why)) {
    if (!std::filesystem::is_regular_file(s.file, ec)) {
      // Not moved aside: whatever stands there (a folder, a device) is not ours to rename.
      Log::Error(s.file.string() + ": cannot be read: " + why + "; preferences start empty");
      return;
    }
    // A regular file too big to be a store is kept aside like any other unreadable one.
  } else if (std::string pointer, reason; !CheckJsonNesting(text, pointer, reason)) {
    why = pointer + ": " + reason;
  } else {
    try {
      Json j = Json::parse(text);
      why = Check(j);
      if (why.empty()) {
        s.values = std::move(j);
        return;
      }
    } catch (const nlohmann::json::exception& e) {
      why = e.what();
      if (auto close = why.find("] "); why.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
        why = "malformed JSON: " + why.substr(close + 2);
    }
  }
  std::filesystem::path aside = AsideName(s.file);
  std::filesystem::rename(s.file, aside, ec);
  Log::Error(s.file.string() + ": " + why + "; kept as " + aside.filename().string() +
             (ec ? " failed (" + ec.message() + ")" : "") + ", preferences start empty");
}

void Preferences::OpenInMemory() {
  Store& s = S();
  s.dir.clear();
  s.file.clear();
  s.values = Json::object();
}

const std::filesystem::path& Preferences::DataDir() { return S().dir; }

int Preferences::GetInt(std::string_view key, int defaultValue) {
  const Json& v = S().values;
  auto it = v.find(key);
  if (it == v.end() || !it->is_number_integer()) return defaultValue;
  return it->get<int>();
}

bool Preferences::SetInt(std::string_view key, int value) {
  if (!Storable(key)) return false;
  Json& v = S().values;
  auto it = v.find(key);
  if (it != v.end() && it->is_number_integer() && it->get<int>() == value) return true;
  v[std::string(key)] = value;
  return Write();
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  const Json& v = S().values;
  auto it = v.find(key);
  if (it == v.end() || !it->is_string()) return std::string(defaultValue);
  return it->get<std::string>();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  if (!Storable(key, value)) return;
  Json& v = S().values;
  auto it = v.find(key);
  if (it != v.end() && it->is_string() && it->get_ref<const std::string&>() == value) return;
  v[std::string(key)] = std::string(value);
  Write();
}

bool Preferences::HasKey(std::string_view key) { return S().values.contains(key); }

std::string Preferences::ValueText(std::string_view key) {
  const Json& v = S().values;
  auto it = v.find(key);
  return it == v.end() ? std::string() : it->dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Preferences::DeleteKey(std::string_view key) {
  if (S().values.erase(std::string(key)) > 0) Write();
}

void Preferences::DeleteAll() {
  S().values = Json::object();
  Write();
}

bool Preferences::Save() { return Write(); }

std::filesystem::path DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "bamboo-duel";
  const char* home = std::getenv("HOME");
  std::string homeDir = home && *home ? home : "";
  if (homeDir.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
  }
  if (homeDir.empty()) homeDir = ".";
  return std::filesystem::path(homeDir) / ".local" / "share" / "bamboo-duel";
}

}  // namespace platform
