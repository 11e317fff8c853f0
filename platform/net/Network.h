#pragma once
#include <chrono>

#include "platform/net/DeploymentSettings.h"
#include "platform/net/HttpClient.h"

namespace platform {

// The process's HTTP client and deployment settings, made at first use. The application adds
// Network::Update as a player-loop step (loop.AddEndOfFrameStep(Network::Update)) so completion
// handlers run on the main thread, and calls Network::Shutdown() at a clean exit; an exit without
// it still gives requests in flight their grace (registered with atexit at first use).
class Network {
 public:
  static const DeploymentSettings& Settings();
  static HttpClient& Client();
  // Replaces the settings and the client (the old client shuts down with its exit grace).
  // The client's extra CA file is taken from settings.caFile.
  static void Configure(DeploymentSettings settings, HttpClient::Options options = {});
  // Runs finished requests' handlers. Cheap when nothing is in flight.
  static void Update();
  // In-flight requests get up to `grace` to finish; later requests are refused until Configure.
  static void Shutdown(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
};

}  // namespace platform
