#pragma once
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

  // Reads the environment and the settings file. A bad file or value is logged as an error
  // (file, JSON pointer, reason) and that value stays unset; the rest still loads.
  static DeploymentSettings Load();
  // The same, with the settings file taken from `configDir` (tests).
  static DeploymentSettings LoadFrom(const std::string& configDir);
};

// $XDG_CONFIG_HOME/bamboo-duel, or ~/.config/bamboo-duel when XDG_CONFIG_HOME is unset or empty.
std::string ConfigDir();

// True for "host" or "host:port" (port 1..65535): no scheme, path, user or blanks.
bool IsValidHostSetting(const std::string& host);

}  // namespace platform
