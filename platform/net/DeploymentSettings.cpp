#include "platform/net/DeploymentSettings.h"

#include <cstdlib>
#include <filesystem>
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
  return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// One string member of the file's "analytics" object; a wrong type is an error, absent is fine.
void ReadMember(const nlohmann::json& analytics, const std::string& file, const char* member, std::string& out) {
  auto it = analytics.find(member);
  if (it == analytics.end() || it->is_null()) return;
  if (!it->is_string()) {
    Log::Error(file + ": /analytics/" + member + ": expected a string");
    return;
  }
  out = it->get<std::string>();
}

void ReadFile(const std::string& file, DeploymentSettings& s) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::string text, why;
  if (!ReadRegularFile(file, kMaxSettingsBytes, text, why)) {
    Log::Error(file + ": cannot be read: " + why);
    return;
  }
  if (std::string pointer, reason; !CheckJsonNesting(text, pointer, reason)) {
    Log::Error(file + ": " + pointer + ": " + reason);
    return;
  }
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    Log::Error(file + ": not valid JSON");
    return;
  }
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
  ReadMember(*analytics, file, "host", s.analyticsHost);
  ReadMember(*analytics, file, "apiKey", s.analyticsApiKey);
  ReadMember(*analytics, file, "caFile", s.caFile);
}

}  // namespace

std::string ConfigDir() {
  std::string xdg = Env("XDG_CONFIG_HOME");
  if (!xdg.empty()) return xdg + "/bamboo-duel";
  std::string home = Env("HOME");
  return (home.empty() ? std::string(".") : home) + "/.config/bamboo-duel";
}

std::string CheckApiKey(const std::string& key) {
  if (key.size() > kMaxApiKeyLength) return "longer than " + std::to_string(kMaxApiKeyLength) + " characters";
  for (char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return "it holds a control character";
    if (c == ' ' || u > 0x7e) return "it holds a blank or a character outside printable ASCII";
  }
  return {};
}

bool IsValidHostSetting(const std::string& host) {
  if (host.empty() || host.size() > kMaxHostLength) return false;
  size_t colon = host.rfind(':');
  std::string name = colon == std::string::npos ? host : host.substr(0, colon);
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!ok) return false;
  }
  if (colon == std::string::npos) return true;
  std::string port = host.substr(colon + 1);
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
  if (std::string why = CheckApiKey(s.analyticsApiKey); !s.analyticsApiKey.empty() && !why.empty()) {
    Log::Error(keySource + ": the API key is refused (not printed): " + why + "; analytics events are not sent");
    s.analyticsApiKey.clear();
    s.analyticsHost.clear();
    s.analyticsRefused = true;
  }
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
