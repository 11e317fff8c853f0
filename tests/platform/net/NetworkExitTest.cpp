// A clean exit that never calls Network::Shutdown itself: the exit hook must still give requests
// in flight their grace. Each case runs in a child process that really exits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "TlsTestServer.h"
#include "platform/net/Network.h"

using namespace std::chrono_literals;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::Network;
using testing_net::TlsTestServer;

namespace {

TlsTestServer* g_server = nullptr;

// Registered before the network's own hook, so it runs after it: the server goes last.
void DropServer() {
  delete g_server;
  g_server = nullptr;
}

// In the child: a held request in flight, then exit(0). `answerAfter` < 0: never answered.
[[noreturn]] void SendThenExit(std::chrono::milliseconds answerAfter) {
  g_server = new TlsTestServer;
  std::atexit(&DropServer);
  g_server->SetHold(true);
  platform::DeploymentSettings s;
  s.analyticsHost = g_server->HostPort();
  s.caFile = g_server->CaFile();
  Network::Configure(s);
  HttpRequest r;
  r.url = "https://" + g_server->HostPort() + "/send-event";
  r.headers = {{"Content-Type", "application/json"}};
  r.body = "{\"eventName\":\"session_start\"}";
  Network::Client().Send(r, [](const HttpResponse& answer) {
    std::fprintf(stderr, "handled: ok=%d\n", answer.ok ? 1 : 0);
  });
  if (!g_server->WaitForRequests(1, 20s)) std::_Exit(3);
  if (answerAfter >= 0ms) {
    std::thread([answerAfter] {
      std::this_thread::sleep_for(answerAfter);
      g_server->SetHold(false);
    }).detach();
  }
  std::exit(0);
}

class NetworkExitDeathTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

TEST_F(NetworkExitDeathTest, ARequestInFlightAtExitIsAnsweredWithinTheGrace) {
  EXPECT_EXIT(SendThenExit(300ms), testing::ExitedWithCode(0), "handled: ok=1");
}

TEST_F(NetworkExitDeathTest, ARequestOutlastingTheGraceIsAbortedAndTheProcessStillExits) {
  EXPECT_EXIT(SendThenExit(-1ms), testing::ExitedWithCode(0), "1 requests still in flight at exit, aborted");
}
