#include "platform/prefs/Preferences.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/JsonNesting.h"
#include "platform/core/Log.h"
#include "platform/prefs/BrowserStorage.h"
#include "platform/prefs/FolderLock.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

// A level index and the reporter's small record fit many times over: a bigger file is not a store.
constexpr size_t kMaxStoreBytes = 1u << 20;

struct Rule {
  bool keepHigher = false;
  Preferences::StringMerge merge = nullptr;
};

struct Store {
  std::filesystem::path dir;
  std::filesystem::path file;  // empty before Open: memory only
  Json values = Json::object();  // what this run reads
  Json base = Json::object();    // the file as this run last read or wrote it
  std::set<std::string> changed;  // keys set or deleted since then, not yet on disk
  bool deletedAll = false;        // DeleteAll since then: the keys of others go too
  // What this run last asked to store under each key (stored may be another's higher value).
  std::map<std::string, Json, std::less<>> asked;
  std::map<std::string, Rule, std::less<>> rules;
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

// Reads the store at `file` into `out`. False, logged, when it cannot be read as one; a regular
// file that is no store is then kept aside (renamed), so nothing of it is lost. An absent file is
// an empty store.
bool ReadStore(const std::filesystem::path& file, Json& out, const char* then = "preferences start empty") {
  out = Json::object();
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return true;  // no store yet
  std::string text, why;
  if (!ReadRegularFile(file, kMaxStoreBytes, text, why)) {
    if (!std::filesystem::is_regular_file(file, ec)) {
      // Not moved aside: whatever stands there (a folder, a device) is not ours to rename.
      Log::Error(file.string() + ": cannot be read: " + why + "; " + then);
      return false;
    }
    // A regular file too big to be a store is kept aside like any other unreadable one.
  } else if (std::string pointer, reason; !CheckJsonNesting(text, pointer, reason)) {
    why = pointer + ": " + reason;
  } else {
    try {
      Json j = Json::parse(text);
      why = Check(j);
      if (why.empty()) {
        out = std::move(j);
        return true;
      }
    } catch (const nlohmann::json::exception& e) {
      why = e.what();
      if (auto close = why.find("] "); why.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
        why = "malformed JSON: " + why.substr(close + 2);
    }
  }
  std::filesystem::path aside = AsideName(file);
  std::filesystem::rename(file, aside, ec);
  Log::Error(file.string() + ": " + why + "; kept as " + aside.filename().string() +
             (ec ? " failed (" + ec.message() + ")" : "") + ", " + then);
  return false;
}

// Whether another instance changed `key` in `theirs` since this run's `base`.
bool ChangedByOthers(const Json& base, const Json& theirs, const std::string& key) {
  auto b = base.find(key);
  auto t = theirs.find(key);
  if ((b == base.end()) != (t == theirs.end())) return true;
  return b != base.end() && *b != *t;
}

// The store to write: `theirs` (the file as it is now) with this run's changes on top.
Json Merge(const Store& s, const Json& theirs) {
  Json out = s.deletedAll ? Json::object() : theirs;
  for (const std::string& key : s.changed) {
    auto mine = s.values.find(key);
    if (mine == s.values.end()) {
      out.erase(key);
      continue;
    }
    auto other = theirs.find(key);
    auto rule = s.rules.find(key);
    if (!s.deletedAll && other != theirs.end() && rule != s.rules.end() && rule->second.keepHigher) {
      // The owner of a counter (the level sequence) counts on from its own last value, not from
      // the merged one: another's change is told by the file no longer holding what this run last
      // asked for (or, before its first write, what it read).
      auto last = s.asked.find(key);
      const bool othersChanged = last != s.asked.end() ? *other != last->second : ChangedByOthers(s.base, theirs, key);
      if (othersChanged && other->is_number_integer() && mine->is_number_integer()) {
        out[key] = std::max(other->get<std::int64_t>(), mine->get<std::int64_t>());
        continue;
      }
    }
    if (!s.deletedAll && other != theirs.end() && rule != s.rules.end() && ChangedByOthers(s.base, theirs, key)) {
      if (rule->second.merge && other->is_string() && mine->is_string()) {
        out[key] = rule->second.merge(other->get<std::string>(), mine->get<std::string>());
        continue;
      }
    }
    out[key] = *mine;
  }
  return out;
}

bool Write() {
  Store& s = S();
  if (s.file.empty()) {
    s.changed.clear();
    s.deletedAll = false;
    return true;
  }
  // A tab that does not own the progress writes nothing (it would be copied over the owner's).
  std::string why;
  if (!browser_storage::CanKeep(why)) {
    Log::Error("preferences not saved: " + why);
    return false;
  }
  FolderLock lock;
  why = lock.Take(s.file);
  if (why.empty()) {
    Json theirs;
    // A file made unreadable since (kept aside, logged) gives nothing to merge with: what this
    // run last saw stands for it.
    if (!ReadStore(s.file, theirs, "writing what this run holds")) theirs = s.base;
    Json merged = Merge(s, theirs);
    if (WriteFileDurably(s.file, merged.dump(2) + "\n", why, 0600)) {
      // In the browser the file is only in memory until it is copied back to IndexedDB.
      browser_storage::Persist();
      for (const std::string& key : s.changed) {
        if (auto mine = s.values.find(key); mine != s.values.end())
          s.asked[key] = *mine;
        else
          s.asked.erase(key);
      }
      s.values = merged;
      s.base = std::move(merged);
      s.changed.clear();
      s.deletedAll = false;
      return true;
    }
  }
  Log::Error("preferences not saved: " + why);
  return false;
}

}  // namespace

void Preferences::Open(std::filesystem::path dataDir) {
  Store& s = S();
  s.dir = std::move(dataDir);
  s.file = s.dir / "prefs.json";
  s.values = Json::object();
  s.base = Json::object();
  s.changed.clear();
  s.deletedAll = false;
  s.asked.clear();
  std::error_code ec;
  std::filesystem::create_directories(s.dir, ec);
  if (ec) Log::Error("preferences folder " + s.dir.string() + " cannot be created: " + ec.message());
  FolderLock lock;
  if (std::string why = lock.Take(s.file); !why.empty()) {
    Log::Warning(why + "; reading the preferences without it");
  } else if (lock.Held()) {
    // A temporary file is only ever left by a write that never finished: the real file is intact.
    // With the lock held no other game is in the middle of one.
    RemoveDurableTempFiles(s.file);
  }
  if (ReadStore(s.file, s.values)) s.base = s.values;
  if (std::string why; !browser_storage::CanKeep(why)) {
    Log::Warning("preferences: " + why);
  } else if (static FolderPresence presence; presence.Mark(s.file)) {
    Log::Info("preferences: another game is running on " + s.dir.string() +
              "; the two share it (each keeps the other's values, the higher levelIndex is kept)");
  }
}

void Preferences::OpenInMemory() {
  Store& s = S();
  s.dir.clear();
  s.file.clear();
  s.values = Json::object();
  s.base = Json::object();
  s.changed.clear();
  s.deletedAll = false;
  s.asked.clear();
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
  // Already stored as it is: nothing to write. (Kept for this run only after a failed write, it is
  // written again: a failure is not turned into success by setting the same value twice.)
  if (it != v.end() && it->is_number_integer() && it->get<int>() == value && !S().changed.count(std::string(key)))
    return true;
  v[std::string(key)] = value;
  S().changed.insert(std::string(key));
  return Write();
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  const Json& v = S().values;
  auto it = v.find(key);
  if (it == v.end() || !it->is_string()) return std::string(defaultValue);
  return it->get<std::string>();
}

bool Preferences::SetString(std::string_view key, std::string_view value) {
  if (!Storable(key, value)) return false;
  Json& v = S().values;
  auto it = v.find(key);
  if (it != v.end() && it->is_string() && it->get_ref<const std::string&>() == value &&
      !S().changed.count(std::string(key)))
    return true;
  v[std::string(key)] = std::string(value);
  S().changed.insert(std::string(key));
  return Write();
}

bool Preferences::HasKey(std::string_view key) { return S().values.contains(key); }

std::string Preferences::ValueText(std::string_view key) {
  const Json& v = S().values;
  auto it = v.find(key);
  return it == v.end() ? std::string() : it->dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Preferences::DeleteKey(std::string_view key) {
  if (S().values.erase(std::string(key)) == 0) return;
  S().changed.insert(std::string(key));
  Write();
}

void Preferences::DeleteAll() {
  Store& s = S();
  for (const auto& [key, value] : s.values.items()) s.changed.insert(key);
  s.values = Json::object();
  s.deletedAll = true;
  Write();
}

void Preferences::KeepHigher(std::string_view key) { S().rules[std::string(key)].keepHigher = true; }

void Preferences::SetStringMerge(std::string_view key, StringMerge merge) { S().rules[std::string(key)].merge = merge; }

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
