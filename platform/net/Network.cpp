#include "platform/net/Network.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/core/Log.h"

namespace platform {
namespace {

struct State {
  std::optional<DeploymentSettings> settings;
  HttpClient::Options options;
  std::unique_ptr<HttpClient> client;
  bool exitHookRegistered = false;
};

// Never destroyed: the atexit hook below decides when the client goes, not static destruction order.
State& S() {
  static State* s = new State;
  return *s;
}

void ExitHook() { Network::Shutdown(); }

}  // namespace

const DeploymentSettings& Network::Settings() {
  State& s = S();
  if (!s.settings) s.settings = DeploymentSettings::Load();
  return *s.settings;
}

HttpClient& Network::Client() {
  State& s = S();
  if (!s.client) {
    HttpClient::Options o = s.options;
    o.extraCaFile = Settings().caFile;
    s.client = std::make_unique<HttpClient>(o);
    // Logging first makes sure the log outlives the exit hook registered after it.
    Log::Info("HttpClient: ready, up to " + std::to_string(o.maxInFlight) + " requests in flight");
    if (!s.exitHookRegistered) {
      s.exitHookRegistered = true;
      std::atexit(&ExitHook);
    }
  }
  return *s.client;
}

void Network::Configure(DeploymentSettings settings, HttpClient::Options options) {
  State& s = S();
  s.client.reset();
  s.settings = std::move(settings);
  s.options = std::move(options);
}

void Network::Update() {
  if (S().client) S().client->Update();
}

void Network::Shutdown(std::chrono::milliseconds grace) {
  State& s = S();
  if (s.client) s.client->Shutdown(grace);
}

}  // namespace platform
