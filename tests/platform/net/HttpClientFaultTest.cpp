// The client's limits against a misbehaving server: how long a request may wait behind a hanging
// one, the authorities read once per client, the body limit and the pending-bytes count.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TlsTestServer.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

using namespace std::chrono_literals;
using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::LogCapture;
using platform::LogLevel;
using testing_net::Fault;
using testing_net::TlsTestServer;

namespace {

HttpRequest Post(const TlsTestServer& server, std::string body = "{\"a\":1}") {
  HttpRequest r;
  r.url = "https://" + server.HostPort() + "/send-event";
  r.headers = {{"Content-Type", "application/json"}};
  r.body = std::move(body);
  return r;
}

// Calls Update like the player loop would until `n` handlers have run or 20 s passed.
void PumpUntil(HttpClient& client, const std::vector<HttpResponse>& got, size_t n) {
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
    client.Update();
    std::this_thread::sleep_for(1ms);
  }
}

}  // namespace

// Without the bound, the fifth request to a hanging host would wait for the four before it to time
// out one after another; with it, all of them wait at most one limit and never reach the server.
TEST(HttpClientFault, RequestsBehindAHangingOneAreGivenUpAfterOneLimitUnsent) {
  TlsTestServer server;
  server.SetFault(Fault::Hang);
  HttpClient::Options o;
  o.extraCaFile = server.CaFile();
  o.totalTimeout = 400ms;
  o.exitGrace = 0ms;
  HttpClient client(o);
  std::vector<HttpResponse> got;
  auto keep = [&](const HttpResponse& r) { got.push_back(r); };
  ASSERT_TRUE(client.Send(Post(server, "0"), keep));
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (server.Accepted() < 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  for (int i = 1; i < 5; ++i) ASSERT_TRUE(client.Send(Post(server, std::to_string(i)), keep));
  PumpUntil(client, got, 5);
  ASSERT_EQ(got.size(), 5u);
  int waitedBehind = 0;
  for (const HttpResponse& r : got) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    if (r.error == "Timed out after 400 milliseconds waiting for earlier requests to https://" + server.HostPort())
      ++waitedBehind;
  }
  // The second may still start when the first gives up (it was sent a little later); the others
  // reach their limit while it hangs. Without the bound all five would connect, one after another.
  EXPECT_GE(waitedBehind, 3);
  EXPECT_LE(server.Accepted(), 2);
  EXPECT_EQ(server.Accepted() + waitedBehind, 5);
  EXPECT_EQ(client.InFlight(), 0);
}

// The authorities' files are read at the first handshake only: a later change to the extra file
// does not reach later requests (which is what saves each of them reading the system bundle).
TEST(HttpClientFault, AuthoritiesAreReadOnceAtTheFirstHandshake) {
  TlsTestServer server;
  HttpClient::Options o;
  o.extraCaFile = server.CaFile();
  HttpClient client(o);
  std::vector<HttpResponse> got;
  ASSERT_TRUE(client.Send(Post(server), [&](const HttpResponse& r) { got.push_back(r); }));
  PumpUntil(client, got, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].ok) << got[0].error;
  std::ofstream(server.CaFile(), std::ios::trunc) << "not a certificate\n";
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(client.Send(Post(server), [&](const HttpResponse& r) { got.push_back(r); }));
  PumpUntil(client, got, 4);
  ASSERT_EQ(got.size(), 4u);
  for (const HttpResponse& r : got) EXPECT_TRUE(r.ok) << r.error;
}

TEST(HttpClientFault, AnUnreadableExtraAuthorityFailsEachRequestNamingTheFile) {
  TlsTestServer server;
  HttpClient::Options o;
  o.extraCaFile = server.CaFile() + ".missing";
  HttpClient client(o);
  std::vector<HttpResponse> got;
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(client.Send(Post(server), [&](const HttpResponse& r) { got.push_back(r); }));
  PumpUntil(client, got, 2);
  ASSERT_EQ(got.size(), 2u);
  for (const HttpResponse& r : got) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind("cannot read the extra authority file " + o.extraCaFile + ": ", 0), 0u) << r.error;
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpClientFault, PendingBytesCountBodiesUntilTheirHandlersRanAndTooLargeABodyIsRefused) {
  TlsTestServer server;
  server.SetHold(true);
  HttpClient::Options o;
  o.extraCaFile = server.CaFile();
  o.maxRequestBytes = 100;
  o.exitGrace = 0ms;
  HttpClient client(o);
  LogCapture log;
  std::vector<HttpResponse> got;
  auto keep = [&](const HttpResponse& r) { got.push_back(r); };
  EXPECT_TRUE(client.Send(Post(server, std::string(100, 'a')), keep));
  EXPECT_TRUE(client.Send(Post(server, std::string(40, 'b')), keep));
  EXPECT_FALSE(client.Send(Post(server, std::string(101, 'c')), keep));
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "request body of 101 bytes is over the limit of 100"), 1);
  EXPECT_EQ(client.InFlight(), 2);
  EXPECT_EQ(client.PendingBytes(), 140u);
  ASSERT_TRUE(server.WaitForRequests(1, 10s));
  server.SetHold(false);
  PumpUntil(client, got, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(client.InFlight(), 0);
  EXPECT_EQ(client.PendingBytes(), 0u);
}
