// HttpClient on the browser's fetch, against real HTTPS servers on 127.0.0.1 (run-wasm.js starts
// them: one signed by an authority the program trusts, one self-signed). The trusted server
// answers with what it received, as JSON.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../RefusedRequest.h"
#include "WaitFor.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

using namespace platform;
using web_testing::WaitFor;

namespace {

std::string Server(const char* variable = "BAMBOO_TEST_HTTPS") {
  const char* url = std::getenv(variable);
  return url ? url : "";
}

struct Answer {
  bool done = false;
  HttpResponse response;
};

// Sends and waits for the handler, which runs inside Update().
Answer SendAndWait(HttpClient& client, HttpRequest request) {
  Answer a;
  EXPECT_TRUE(client.Send(std::move(request), [&a](const HttpResponse& r) {
    a.response = r;
    a.done = true;
  }));
  EXPECT_TRUE(WaitFor([&] {
    client.Update();
    return a.done;
  }));
  return a;
}

class FetchHttpClient : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(Server().empty()) << "run under tests/node/run-wasm.js"; }
};

TEST_F(FetchHttpClient, PostsTheBodyAndHeadersAndReadsTheAnswer) {
  HttpClient client;
  HttpRequest request{Server() + "/send-event", "POST", {{"x-api-key", "k-123"}, {"content-type", "application/json"}},
                      R"({"event":"level_start","level":3})"};
  Answer a = SendAndWait(client, request);
  ASSERT_TRUE(a.response.ok) << a.response.error;
  EXPECT_EQ(a.response.status, 200);
  EXPECT_EQ(a.response.error, "");
  const auto got = nlohmann::json::parse(a.response.body);
  EXPECT_EQ(got["method"], "POST");
  EXPECT_EQ(got["path"], "/send-event");
  EXPECT_EQ(got["headers"]["x-api-key"], "k-123");
  EXPECT_EQ(got["headers"]["content-type"], "application/json");
  EXPECT_EQ(got["body"], request.body);
  EXPECT_EQ(client.InFlight(), 0);
  EXPECT_EQ(client.PendingBytes(), 0u);
}

TEST_F(FetchHttpClient, FailuresCarryTheirReason) {
  struct Case {
    std::string url;
    long status;
    std::string errorPart;
  } cases[] = {
      {Server() + "/status/500", 500, "HTTP 500"},
      {Server() + "/status/404", 404, "HTTP 404"},
      {Server("BAMBOO_TEST_HTTPS_UNTRUSTED") + "/send-event", 0, "failed"},  // the browser refuses the certificate
      {"http://127.0.0.1:9/send-event", 0, "only https"},
      {"https://127.0.0.1:9/send-event", 0, "failed"},  // nothing listens
  };
  HttpClient client;
  for (const Case& c : cases) {
    Answer a = SendAndWait(client, {c.url, "POST", {}, "{}"});
    EXPECT_FALSE(a.response.ok) << c.url;
    EXPECT_EQ(a.response.status, c.status) << c.url;
    EXPECT_NE(a.response.error.find(c.errorPart), std::string::npos) << c.url << ": " << a.response.error;
  }
  EXPECT_EQ(client.InFlight(), 0);
}

// Ordered per host, the second request leaves only after the first is answered, so a slow first
// answer still comes back first; unordered, the quick one overtakes.
TEST_F(FetchHttpClient, RequestsToOneHostKeepTheirOrderWhenAskedTo) {
  for (bool ordered : {true, false}) {
    HttpClient::Options options;
    options.orderedPerHost = ordered;
    HttpClient client(options);
    std::vector<std::string> completed;
    for (const char* path : {"/delay/400", "/delay/0"})
      ASSERT_TRUE(client.Send({Server() + path, "POST", {}, path},
                              [&completed, path](const HttpResponse& r) { completed.push_back(r.ok ? path : r.error); }));
    EXPECT_EQ(client.InFlight(), 2);
    ASSERT_TRUE(WaitFor([&] {
      client.Update();
      return completed.size() == 2;
    }));
    const std::vector<std::string> expected =
        ordered ? std::vector<std::string>{"/delay/400", "/delay/0"} : std::vector<std::string>{"/delay/0", "/delay/400"};
    EXPECT_EQ(completed, expected) << (ordered ? "ordered" : "unordered");
  }
}

TEST_F(FetchHttpClient, AnUnansweredRequestTimesOut) {
  HttpClient::Options options;
  options.totalTimeout = std::chrono::milliseconds(300);
  HttpClient client(options);
  Answer a = SendAndWait(client, {Server() + "/hang", "POST", {}, "{}"});
  EXPECT_FALSE(a.response.ok);
  EXPECT_EQ(a.response.status, 0);
  EXPECT_EQ(a.response.error, "Timed out after 300 milliseconds");
}

TEST_F(FetchHttpClient, SendRefusesWhatItCannotTake) {
  HttpClient::Options options;
  options.maxInFlight = 2;
  options.maxRequestBytes = 16;
  HttpClient client(options);
  int handled = 0;
  auto count = [&handled](const HttpResponse&) { ++handled; };
  EXPECT_FALSE(client.Send({Server() + "/x", "POST", {}, std::string(17, 'a')}, count));  // body too big
  EXPECT_TRUE(client.Send({Server() + "/delay/200", "POST", {}, "1"}, count));
  EXPECT_TRUE(client.Send({Server() + "/delay/200", "POST", {}, "2"}, count));
  EXPECT_FALSE(client.Send({Server() + "/x", "POST", {}, "3"}, count));  // a third in flight
  EXPECT_EQ(client.PendingBytes(), 2u);
  ASSERT_TRUE(WaitFor([&] {
    client.Update();
    return handled == 2;
  }));
  EXPECT_TRUE(client.Send({Server() + "/x", "POST", {}, "4"}, count));  // room again
  client.Shutdown(std::chrono::milliseconds(0));
  EXPECT_FALSE(client.Send({Server() + "/x", "POST", {}, "5"}, count));  // shut down
}

// The page cannot wait on its only thread: Shutdown aborts what is still on its way, and the
// aborted requests' handlers never run, not even after the answer would have come.
TEST_F(FetchHttpClient, ShutdownAbortsWhatIsInFlight) {
  int handled = 0;
  {
    HttpClient client;
    ASSERT_TRUE(client.Send({Server() + "/delay/100", "POST", {}, "{}"}, [&handled](const HttpResponse&) { ++handled; }));
    client.Shutdown(std::chrono::milliseconds(2000));
    EXPECT_EQ(client.InFlight(), 0);
  }
  // Longer than the answer takes: a late callback into the freed client would show here.
  bool waited = false;
  WaitFor([&] { return waited; }, std::chrono::milliseconds(400));
  EXPECT_EQ(handled, 0);
}

}  // namespace

// The browser's fetch would pass a line break in a header value on or fail in its own words; the
// client refuses such a request before anything goes out, as on the desktop, without the value in
// the log, and the good request after them arrives alone.
TEST_F(FetchHttpClient, AControlCharacterInAUrlOrHeaderIsRefusedAndNothingIsSent) {
  HttpClient client;
  const std::string secret = "secret-1234";
  auto good = [&] { return HttpRequest{Server() + "/send-event", "POST", {{"x-api-key", secret}}, "{}"}; };
  struct Case {
    const char* name;
    std::function<void(HttpRequest&)> spoil;
  };
  Answer before = SendAndWait(client, good());
  ASSERT_TRUE(before.response.ok) << before.response.error;
  const Case cases[] = {
      {"CR LF in a value", [&](HttpRequest& r) { r.headers[0].second += "\r\nX-Injected: 1"; }},
      {"LF in a value", [&](HttpRequest& r) { r.headers[0].second += "\nX-Injected: 1"; }},
      {"NUL in a value", [&](HttpRequest& r) { r.headers[0].second += std::string(1, '\0') + "tail"; }},
      {"CR LF in a name", [&](HttpRequest& r) { r.headers[0].first = "x-api-key\r\nX-Injected"; }},
      {"CR LF in the URL", [&](HttpRequest& r) { r.url += "\r\nX-Injected: 1"; }},
      {"blank in the URL", [&](HttpRequest& r) { r.url += " HTTP/1.1"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest r = good();
    c.spoil(r);
    testing_net::ExpectRefused(client, std::move(r), secret);
  }
  Answer after = SendAndWait(client, good());
  ASSERT_TRUE(after.response.ok) << after.response.error;
  const auto got = nlohmann::json::parse(after.response.body);
  EXPECT_EQ(got["seq"], nlohmann::json::parse(before.response.body)["seq"].get<int>() + 1);  // none went out between
  EXPECT_EQ(got["headers"]["x-api-key"], secret);
  EXPECT_FALSE(got["headers"].contains("x-injected"));
}
