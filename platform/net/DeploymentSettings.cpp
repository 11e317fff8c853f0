/*
 * Builds the analytics settings from a JSON file and the environment, logging and dropping values
 * that fail a check. LoadFrom sets the order: the file fills the struct, non-empty environment
 * variables overwrite it, and only the surviving values are validated. File-level trouble such as
 * bad JSON leaves the struct untouched, while a member of the wrong type costs only itself. The
 * source of each value is tracked beside it, so that an error names the place to correct.
 */
#include "platform/net/DeploymentSettings.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/JsonNesting.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr size_t kMaxSettingsBytes = 64 * 1024;
constexpr size_t kMaxCaFileBytes = 4u << 20;  // a whole bundle of authorities is a few hundred KiB

// A value as it may appear in a message: quoted, control characters escaped.
std::string Quoted(const std::string& value) {
  // With the replace handler, invalid UTF-8 becomes a replacement character; the default handler
  // would throw while an error is being reported.
  return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Unset and empty look the same to callers, so an empty variable does not override the file.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// A member name as a JSON pointer token ('~' and '/' escaped).
std::string Token(const std::string& key) {
  std::string s;
  // Going character by character keeps the escapes from being escaped again: "a/b~c" becomes
  // "a~1b~0c".
  for (char c : key) s += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  return s;
}

// Parses `text`, noting the JSON pointer of every key given twice in one object: the parsed
// document keeps only the last, which would let a second "host" pass unseen.
nlohmann::json ParseNotingDuplicates(const std::string& text, std::set<std::string>& duplicates) {
  using Event = nlohmann::json::parse_event_t;
  // One object or array still open during the parse. An object uses key and keys, an array only
  // index.
  struct Level {
    bool object;
    size_t index = 0;
    std::string key;
    std::set<std::string> keys;
  };
  std::vector<Level> stack;
  const auto pointer = [&stack] {
    std::string p;
    for (const Level& l : stack) p += "/" + (l.object ? Token(l.key) : std::to_string(l.index));
    return p;
  };
  // After a whole value inside an array, the next element's index.
  const auto next = [&stack] {
    if (!stack.empty() && !stack.back().object) ++stack.back().index;
  };
  // Exceptions are turned off by the last argument, so a syntax error comes back as a discarded
  // value, which ReadFile tests for.
  return nlohmann::json::parse(
      text,
      [&](int, Event event, nlohmann::json& parsed) {
        switch (event) {
          case Event::object_start: stack.push_back(Level{true, 0, {}, {}}); break;
          case Event::array_start: stack.push_back(Level{false, 0, {}, {}}); break;
          case Event::key:
            stack.back().key = parsed.get<std::string>();
            if (!stack.back().keys.insert(stack.back().key).second) duplicates.insert(pointer());
            break;
          case Event::object_end:
          case Event::array_end:
            // Pop first, so that next() advances the parent for which this container was an
            // element. In [{}, {"a":1,"a":2}] the first object's end moves the index to 1, and the
            // repeated key is noted as "/1/a".
            stack.pop_back();
            next();
            break;
          case Event::value: next(); break;
        }
        // Returning false would drop the value from the parsed document.
        return true;
      },
      false);
}

// One string member of the file's "analytics" object; a wrong type is an error, absent is fine.
void ReadMember(const nlohmann::json& analytics, const std::string& file, const char* member, std::string& out,
                const std::set<std::string>& duplicates) {
  if (duplicates.count(std::string("/analytics/") + member)) return;  // said already
  auto it = analytics.find(member);
  // An explicit null counts as absent and leaves the default.
  if (it == analytics.end() || it->is_null()) return;
  if (!it->is_string()) {
    Log::Error(file + ": /analytics/" + member + ": expected a string");
    return;
  }
  out = it->get<std::string>();
}

void ReadFile(const std::string& file, DeploymentSettings& s) {
  std::error_code ec;
  // A missing file is normal and goes unreported; the error_code overload keeps a failed lookup
  // from throwing.
  if (!std::filesystem::exists(file, ec)) return;
  std::string text, why;
  if (!ReadRegularFile(file, kMaxSettingsBytes, text, why)) {
    Log::Error(file + ": cannot be read: " + why);
    return;
  }
  // Checked on the raw text, so a refused document never reaches the parser.
  if (std::string pointer, reason; !CheckJsonNesting(text, pointer, reason)) {
    Log::Error(file + ": " + pointer + ": " + reason);
    return;
  }
  std::set<std::string> duplicates;
  nlohmann::json root = ParseNotingDuplicates(text, duplicates);
  if (root.is_discarded()) {
    Log::Error(file + ": not valid JSON");
    return;
  }
  for (const std::string& at : duplicates)
    Log::Error(file + ": " + at + ": the key is given more than once; none of its values is used");
  // The parsed root still holds the last "analytics" object, so stop here before it is used.
  if (duplicates.count("/analytics")) return;
  if (!root.is_object()) {
    Log::Error(file + ": /: expected an object");
    return;
  }
  auto analytics = root.find("analytics");
  if (analytics == root.end()) return;
  if (!analytics->is_object()) {
    Log::Error(file + ": /analytics: expected an object");
    return;
  }
  ReadMember(*analytics, file, "host", s.analyticsHost, duplicates);
  ReadMember(*analytics, file, "apiKey", s.analyticsApiKey, duplicates);
  ReadMember(*analytics, file, "caFile", s.caFile, duplicates);
}

}  // namespace

std::string ConfigDir() {
  std::string xdg = Env("XDG_CONFIG_HOME");
  if (!xdg.empty()) return xdg + "/bamboo-duel";
  std::string home = Env("HOME");
  // Without HOME the path is relative to the working directory: "./.config/bamboo-duel".
  return (home.empty() ? std::string(".") : home) + "/.config/bamboo-duel";
}

std::string CheckApiKey(const std::string& key) {
  if (key.size() > kMaxApiKeyLength) return "longer than " + std::to_string(kMaxApiKeyLength) + " characters";
  for (char c : key) {
    // Where char is signed, a byte such as 0xE9 would be negative and be reported as a control
    // character without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return "it holds a control character";
    if (c == ' ' || u > 0x7e) return "it holds a blank or a character outside printable ASCII";
  }
  return {};
}

bool IsValidHostSetting(const std::string& host) {
  if (host.empty() || host.size() > kMaxHostLength) return false;
  // Splits at the last colon; an earlier one stays in the name and fails the character check, so
  // "::1" is refused.
  size_t colon = host.rfind(':');
  std::string name = colon == std::string::npos ? host : host.substr(0, colon);
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!ok) return false;
  }
  if (colon == std::string::npos) return true;
  std::string port = host.substr(colon + 1);
  // Five digits at most keep std::stoi within int: "99999" converts and then fails the range check
  // below.
  if (port.empty() || port.size() > 5) return false;
  for (char c : port)
    if (c < '0' || c > '9') return false;
  int p = std::stoi(port);
  return p >= 1 && p <= 65535;
}

DeploymentSettings DeploymentSettings::Load() { return LoadFrom(ConfigDir()); }

DeploymentSettings DeploymentSettings::LoadFrom(const std::string& configDir) {
  DeploymentSettings s;
  const std::string file = configDir + "/settings.json";
  ReadFile(file, s);
  std::string source = file + ": /analytics/host";
  // Overrides come before validation, so a bad host in the file goes unreported when the variable
  // replaces it. A bad variable does not fall back to the file's value.
  if (std::string v = Env("BAMBOO_ANALYTICS_HOST"); !v.empty()) {
    s.analyticsHost = v;
    source = "BAMBOO_ANALYTICS_HOST";
  }
  std::string keySource = file + ": /analytics/apiKey";
  if (std::string v = Env("BAMBOO_ANALYTICS_API_KEY"); !v.empty()) {
    s.analyticsApiKey = v;
    keySource = "BAMBOO_ANALYTICS_API_KEY";
  }
  std::string caSource = file + ": /analytics/caFile";
  if (std::string v = Env("BAMBOO_ANALYTICS_CA_FILE"); !v.empty()) {
    s.caFile = v;
    caSource = "BAMBOO_ANALYTICS_CA_FILE";
  }
  if (!s.analyticsHost.empty() && !IsValidHostSetting(s.analyticsHost)) {
    // The value itself is not secret; quoted so that no control character reaches the log as is.
    Log::Error(source + ": expected host or host:port, got " + Quoted(s.analyticsHost));
    s.analyticsHost.clear();
    s.analyticsRefused = true;
  }
  // Runs even after a refused host, so one load reports both problems. An empty key is simply not
  // configured, not refused.
  if (std::string why = CheckApiKey(s.analyticsApiKey); !s.analyticsApiKey.empty() && !why.empty()) {
    Log::Error(keySource + ": the API key is refused (not printed): " + why + "; analytics events are not sent");
    s.analyticsApiKey.clear();
    s.analyticsHost.clear();
    s.analyticsRefused = true;
  }
  // A refused file is dropped on its own: host and key stay as they are, and analyticsRefused is
  // not set.
  if (!s.caFile.empty()) {
    std::string why;
    if (!CheckRegularFile(s.caFile, kMaxCaFileBytes, why)) {
      Log::Error(caSource + ": certificate authority file " + Quoted(s.caFile) + " refused: " + why);
      s.caFile.clear();
    }
  }
  return s;
}

}  // namespace platform
