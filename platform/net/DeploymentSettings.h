#pragma once
#include <cstddef>
#include <string>

namespace platform {

// Where this build reports to. Never compiled in: read from the environment or from
// <config dir>/settings.json, each environment variable taking precedence over the file's member.
//
//   BAMBOO_ANALYTICS_HOST     host or host:port of the analytics endpoint (https only)
//   BAMBOO_ANALYTICS_API_KEY  the key sent with every event; never logged
//   BAMBOO_ANALYTICS_CA_FILE  an extra certificate authority (PEM) trusted besides the system's
//
//   settings.json: {"analytics": {"host": "...", "apiKey": "...", "caFile": "..."}}
struct DeploymentSettings {
  std::string analyticsHost;    // "" when not configured: nothing is sent
  std::string analyticsApiKey;  // secret
  std::string caFile;           // "" for the system's authorities only
  // A host or key was refused at load (logged): host and key are both empty, nothing is sent.
  bool analyticsRefused = false;

  // Reads the environment and the settings file. A bad file or value is logged as an error
  // (file, JSON pointer, reason) and that value stays unset; the rest still loads. A bad key (see
  // CheckApiKey; never printed) unsets the host too. A CA file must be a regular file of at most
  // 4 MiB, the settings file one of at most 64 KiB.
  static DeploymentSettings Load();
  // The same, with the settings file taken from `configDir` (tests).
  static DeploymentSettings LoadFrom(const std::string& configDir);
};

// $XDG_CONFIG_HOME/bamboo-duel, or ~/.config/bamboo-duel when XDG_CONFIG_HOME is unset or empty.
std::string ConfigDir();

// True for "host" or "host:port" (port 1..65535), at most kMaxHostLength characters: letters,
// digits, dots and hyphens only (no scheme, path, user, blanks or control characters).
inline constexpr size_t kMaxHostLength = 259;  // a 253-character name and ":65535"
bool IsValidHostSetting(const std::string& host);

// What is wrong with an API key, or "" for a good one: at most kMaxApiKeyLength characters of
// printable ASCII without blanks (it travels as an HTTP header value).
inline constexpr size_t kMaxApiKeyLength = 256;
std::string CheckApiKey(const std::string& key);

}  // namespace platform
