/*
 * Runs platform::HttpClient end to end against a real TLS server in the same process. A typical
 * test starts a TlsTestServer, builds a client that trusts the server's own authority, sends a
 * request and calls Update until the handler has stored the response; it then compares what the
 * server recorded with what was sent. Where a request has to stay in flight, the server's hold is
 * switched on before sending. Servers are declared before the clients that use them, so a client
 * is destroyed while its server still exists.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <regex>
#include <thread>

#include "RefusedRequest.h"
#include "TlsTestServer.h"
#include "platform/core/Log.h"

using namespace std::chrono_literals;
using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::LogCapture;
using platform::LogLevel;
using testing_net::TlsTestServer;

namespace {

// The authority is made anew with each server, so verification can succeed only for a client that
// is given its file. Tests of a hanging request lower totalTimeout, because SendAndPump gives up
// after 10 s itself.
HttpClient::Options TrustingOptions(const TlsTestServer& server) {
  HttpClient::Options o;
  o.extraCaFile = server.CaFile();
  o.connectTimeout = 5000ms;
  o.totalTimeout = 10000ms;
  return o;
}

// The method stays at HttpRequest's default, which the first test expects to arrive as POST.
// Header order matters to callers: the refusal test spoils headers[1], which is x-api-key.
HttpRequest Post(const std::string& hostPort, std::string body = "{\"a\":1}") {
  HttpRequest r;
  r.url = "https://" + hostPort + "/send-event";
  r.headers = {{"Content-Type", "application/json"}, {"x-api-key", "k"}};
  r.body = std::move(body);
  return r;
}

// Calls Update like the player loop would, until the handler has run or 10 s passed.
std::optional<HttpResponse> SendAndPump(HttpClient& client, HttpRequest request) {
  std::optional<HttpResponse> got;
  EXPECT_TRUE(client.Send(std::move(request), [&](const HttpResponse& r) { got = r; }));
  auto deadline = std::chrono::steady_clock::now() + 10s;
  // `got` is both the result and the stop signal, as it stays empty until the handler runs inside
  // Update. On timeout nullopt is returned, so callers assert on it before they dereference it.
  while (!got && std::chrono::steady_clock::now() < deadline) {
    client.Update();
    std::this_thread::sleep_for(1ms);
  }
  return got;
}

// A port on which nothing listens: a server's, after it is gone.
int ClosedPort() {
  // The return value is read before `gone` is destroyed, and the destructor closes the listening
  // socket, so the caller gets a port that was valid a moment ago.
  TlsTestServer gone;
  return gone.Port();
}

}  // namespace

TEST(HttpClient, PostsBodyAndHeadersOverVerifiedTls) {
  TlsTestServer server;
  HttpClient client(TrustingOptions(server));
  auto r = SendAndPump(client, Post(server.HostPort(), "{\"userId\":\"u\"}"));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok) << r->error;
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->error, "");
  EXPECT_EQ(r->body, "{\"ok\":true}");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/send-event");
  EXPECT_EQ(requests[0].body, "{\"userId\":\"u\"}");
  EXPECT_EQ(requests[0].Header("content-type"), "application/json");
  // Exactly one, because the curl library adds a Content-Type of its own to a POST unless the
  // caller's header replaces it.
  EXPECT_EQ(requests[0].HeaderCount("content-type"), 1);
  EXPECT_EQ(requests[0].Header("x-api-key"), "k");
  // The server sends no interim 100 Continue, so a client that announced Expect could pause before
  // sending its body.
  EXPECT_EQ(requests[0].HeaderCount("expect"), 0);
  EXPECT_EQ(client.InFlight(), 0);
}

TEST(HttpClient, HandlerRunsOnlyInsideUpdateOnTheCallingThread) {
  TlsTestServer server;
  HttpClient client(TrustingOptions(server));
  int calls = 0;
  std::thread::id ranOn;
  ASSERT_TRUE(client.Send(Post(server.HostPort()), [&](const HttpResponse&) {
    ++calls;
    ranOn = std::this_thread::get_id();
  }));
  // The order of the two waits matters: Open is also 0 before the connection has been accepted, so
  // polling it alone could pass at once. Neither wait calls Update, so a handler run by the worker
  // would show up in `calls`.
  ASSERT_TRUE(server.WaitForRequests(1, 10s));
  while (server.Open() > 0) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(50ms);  // the worker has had time to finish the transfer
  EXPECT_EQ(calls, 0);
  // A finished transfer still counts as in flight until Update has delivered it.
  EXPECT_EQ(client.InFlight(), 1);
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (calls == 0 && std::chrono::steady_clock::now() < deadline) client.Update();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // A further Update must not deliver the same response twice.
  client.Update();
  EXPECT_EQ(calls, 1);
}

// One row of the failure table. With status 0 the test starts no server, so selfSigned and
// trustServerCa have no effect.
struct FailureCase {
  const char* name;
  int status;            // server answer, 0: no server of its own
  bool selfSigned;       // server certificate vouched for by nobody
  bool trustServerCa;    // client given the server's authority
  const char* errorPart;  // expected in the error text
};

class HttpClientFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(HttpClientFailure, ReportsErrorText) {
  const FailureCase& c = GetParam();
  // Declared outside the branch so that the server outlives the client; it stays empty in the
  // refused case.
  std::optional<TlsTestServer> server;
  std::string hostPort;
  HttpClient::Options o;
  if (c.status == 0) {
    hostPort = "127.0.0.1:" + std::to_string(ClosedPort());
  } else {
    // The bool selects the certificate: true gives a self-signed one, false one signed by the test
    // authority.
    server.emplace(c.selfSigned);
    server->SetStatus(c.status);
    hostPort = server->HostPort();
    if (c.trustServerCa) o = TrustingOptions(*server);
  }
  HttpClient client(o);
  auto r = SendAndPump(client, Post(hostPort));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_NE(r->error.find(c.errorPart), std::string::npos) << r->error;
}

// Both certificate rows offer status 200, so only the failed verification can make them fail.
// SelfSignedCertificate must fail even though the client has the authority's file, since that
// authority did not sign it; UnknownAuthority is properly signed, but the client is not given the
// authority. The lambda makes each row's name part of the test name, so names must be unique and
// valid there.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientFailure,
    testing::Values(FailureCase{"RefusedConnection", 0, false, false, "Couldn't connect to server"},
                    FailureCase{"SelfSignedCertificate", 200, true, true, "SSL certificate problem: self-signed"},
                    FailureCase{"UnknownAuthority", 200, false, false, "SSL certificate problem"},
                    FailureCase{"Http500", 500, false, true, "HTTP 500"},
                    FailureCase{"Http404", 404, false, true, "HTTP 404"}),
    [](const testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

TEST(HttpClient, RefusedConnectionTextIsCurlsDescription) {
  int port = ClosedPort();
  HttpClient client;
  auto r = SendAndPump(client, Post("127.0.0.1:" + std::to_string(port)));
  ASSERT_TRUE(r);
  // Status 0 means that no HTTP answer arrived.
  EXPECT_EQ(r->status, 0);
  // rfind with position 0 can match only at the start, so this checks a prefix, whereas the table
  // above accepts its text anywhere.
  EXPECT_EQ(r->error.rfind("Failed to connect to 127.0.0.1 port " + std::to_string(port), 0), 0u) << r->error;
}

TEST(HttpClient, PlainHttpIsRefused) {
  TlsTestServer server;
  HttpClient client(TrustingOptions(server));
  HttpRequest request = Post(server.HostPort());
  request.url = "http://" + server.HostPort() + "/send-event";
  // Send accepts this request and the refusal arrives through the handler, unlike a control
  // character in the URL, for which Send itself returns false.
  auto r = SendAndPump(client, request);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_NE(r->error.find("http"), std::string::npos) << r->error;
  EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpClient, TotalTimeoutEndsAHangingRequest) {
  TlsTestServer server;
  server.SetHold(true);
  HttpClient::Options o = TrustingOptions(server);
  // Far below the 10 s of SendAndPump, so it is the client's own limit that ends the request.
  o.totalTimeout = 300ms;
  HttpClient client(o);
  auto r = SendAndPump(client, Post(server.HostPort()));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  // "Operation timed out after ..." once the request is out; on a loaded machine the limit may
  // already strike during the handshake, which curl words as "SSL connection timeout".
  EXPECT_TRUE(std::regex_search(r->error, std::regex("timed out|timeout"))) << r->error;
  server.SetHold(false);
}

TEST(HttpClient, BeyondTheBoundARequestFailsAtOnceWithALoggedError) {
  TlsTestServer server;
  server.SetHold(true);
  HttpClient::Options o = TrustingOptions(server);
  o.maxInFlight = 2;
  o.orderedPerHost = false;  // both reach the server at once
  HttpClient client(o);
  LogCapture log;
  int done = 0;
  EXPECT_TRUE(client.Send(Post(server.HostPort()), [&](const HttpResponse&) { ++done; }));
  EXPECT_TRUE(client.Send(Post(server.HostPort()), [&](const HttpResponse&) { ++done; }));
  int refusedCalls = 0;
  EXPECT_FALSE(client.Send(Post(server.HostPort()), [&](const HttpResponse&) { ++refusedCalls; }));
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "2 requests already in flight"), 1);
  // The refused request is not counted.
  EXPECT_EQ(client.InFlight(), 2);
  // If the client kept its order per host, the second request would wait for the answer to the
  // first, which the hold prevents, and this wait would time out.
  ASSERT_TRUE(server.WaitForRequests(2, 10s));
  server.SetHold(false);
  // Places become free only as Update delivers the finished requests, so the loop has to pump
  // before a further Send can succeed.
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (done < 2 && std::chrono::steady_clock::now() < deadline) client.Update();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(refusedCalls, 0);
  // Room again once they are finished.
  EXPECT_TRUE(client.Send(Post(server.HostPort()), nullptr));
}

TEST(HttpClient, ShutdownLetsARequestInFlightFinish) {
  TlsTestServer server;
  server.SetHold(true);
  HttpClient client(TrustingOptions(server));
  int ok = 0;
  ASSERT_TRUE(client.Send(Post(server.HostPort()), [&](const HttpResponse& r) { ok += r.ok ? 1 : 0; }));
  ASSERT_TRUE(server.WaitForRequests(1, 10s));
  // The hold is lifted from another thread because Shutdown blocks this one; 300 ms lies well
  // within the grace of 2000 ms.
  std::thread release([&] {
    std::this_thread::sleep_for(300ms);
    server.SetHold(false);
  });
  client.Shutdown(2000ms);
  release.join();
  // No Update is called in this test, so Shutdown itself must have run the handler, and with a
  // successful answer.
  EXPECT_EQ(ok, 1);
  LogCapture log;
  EXPECT_FALSE(client.Send(Post(server.HostPort()), nullptr));
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "shut down"), 1);
}

TEST(HttpClient, ShutdownAbortsWhatOutlastsTheGrace) {
  TlsTestServer server;
  server.SetHold(true);
  HttpClient client(TrustingOptions(server));
  int calls = 0;
  ASSERT_TRUE(client.Send(Post(server.HostPort()), [&](const HttpResponse&) { ++calls; }));
  ASSERT_TRUE(server.WaitForRequests(1, 10s));
  // Starts before Shutdown, which logs the warning checked below.
  LogCapture log;
  auto start = std::chrono::steady_clock::now();
  client.Shutdown(200ms);
  auto took = std::chrono::steady_clock::now() - start;
  // The lower bound shows that the grace was really waited out rather than the request dropped at
  // once.
  EXPECT_GE(took, 200ms);
  EXPECT_LT(took, 5s);  // bounded by the grace, not by the server
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log.CountContaining(LogLevel::Warning, "1 requests still in flight at exit"), 1);
  server.SetHold(false);
}

// The client keeps the default for orderedPerHost, so this also pins that default. The server
// closes the connection after each answer and serves each one on its own thread, so the order
// cannot come from sharing a connection; it depends on the client holding back the next request.
TEST(HttpClient, RequestsToOneHostArriveInTheOrderSent) {
  TlsTestServer server;
  HttpClient client(TrustingOptions(server));
  int done = 0;
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(client.Send(Post(server.HostPort(), std::to_string(i)), [&](const HttpResponse& r) {
      EXPECT_TRUE(r.ok) << r.error;
      ++done;
    }));
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (done < 6 && std::chrono::steady_clock::now() < deadline) client.Update();
  ASSERT_EQ(done, 6);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(requests[static_cast<size_t>(i)].body, std::to_string(i));
}

// A value with a line break would end its header early and smuggle in headers of its own; a NUL
// would cut it short; an endless one fails every request inside the library. Such a request is
// refused before anything goes out, without the value in the log; the good one after it arrives alone.
TEST(HttpClient, AControlCharacterOrOverlongUrlOrHeaderIsRefusedAndNothingIsSent) {
  TlsTestServer server;
  HttpClient client(TrustingOptions(server));
  struct Case {
    const char* name;
    std::function<void(HttpRequest&)> spoil;
  };
  const std::string secret = "secret-1234";
  // Each entry changes one thing in an otherwise good request. The NUL is built with
  // std::string(1, '\0'), because a plain literal would be cut off at that character when
  // converted to a string.
  const Case cases[] = {
      {"CR LF in a value", [&](HttpRequest& r) { r.headers[1].second = secret + "\r\nX-Injected: 1"; }},
      {"LF in a value", [&](HttpRequest& r) { r.headers[1].second = secret + "\nX-Injected: 1"; }},
      {"NUL in a value", [&](HttpRequest& r) { r.headers[1].second = secret + std::string(1, '\0') + "tail"; }},
      {"overlong value", [&](HttpRequest& r) { r.headers[1].second = secret + std::string(20000, 'k'); }},
      {"CR LF in a name", [&](HttpRequest& r) { r.headers[1].first = "x-api-key\r\nX-Injected"; }},
      {"colon in a name", [&](HttpRequest& r) { r.headers[1].first = "X-Injected: 1\r\nx-api-key"; }},
      {"CR LF in the URL", [&](HttpRequest& r) { r.url += "\r\nX-Injected: 1"; }},
      {"blank in the URL", [&](HttpRequest& r) { r.url += " HTTP/1.1"; }},
      {"overlong URL", [&](HttpRequest& r) { r.url += "?" + std::string(5000, 'a'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built afresh each round, so one case's damage does not carry over into the next.
    HttpRequest r = Post(server.HostPort());
    c.spoil(r);
    testing_net::ExpectRefused(client, std::move(r), secret);
  }
  std::optional<HttpResponse> got = SendAndPump(client, Post(server.HostPort()));
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->ok) << got->error;
  // Nine refused requests and one good one leave exactly one record; a size other than 1 would
  // mean that a spoilt request got through.
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("x-api-key"), "k");
  EXPECT_EQ(server.Requests()[0].HeaderCount("X-Injected"), 0);
}
