// The event reporter against an endpoint that misbehaves: hanging, dripping, resetting, failing
// with 500, presenting a certificate for another name or one nobody vouches for. The real reporter
// in a real scene and player loop, the real client, a real HTTPS server on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "HyperCasual/CpiTest/Scripts/CpiTestKit.h"
#include "CpiTestKitLaunch.h"
#include "JavaWorldScope.h"
#include "TlsTestServer.h"
#include "platform/app/PlayerLoop.h"
#include "platform/core/AppIdentity.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/java/FakePhone.h"
#include "platform/net/Network.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"

using namespace std::chrono_literals;
using Morup::HyperCasual::CpiTestKit;
using platform::HttpClient;
using platform::LogCapture;
using platform::LogLevel;
using platform::Network;
using platform::Preferences;
using testing_net::Certificate;
using testing_net::Fault;
using testing_net::TlsTestServer;

namespace {

constexpr const char* kApiKey = "made-up-key-for-the-local-test-server-1";


class CpiTestKitFaultTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::TimeControl::Reset();
    platform::AppIdentity::Set("com.bambooduel.game", "BambooDuel");
    char pattern[] = "/tmp/bamboo-cpifault-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dataDir = pattern;
    Preferences::Open(dataDir);
  }
  void TearDown() override {
    Network::Configure({});
    server.reset();
    std::filesystem::remove_all(dataDir);
  }

  // Points the game at `server` with the given limits; the client gives abandoned requests no grace.
  void PointAt(const TlsTestServer& s, std::chrono::milliseconds connect, std::chrono::milliseconds total,
               const std::string& caFile) {
    platform::DeploymentSettings settings;
    settings.analyticsHost = s.HostPort();
    settings.analyticsApiKey = kApiKey;
    settings.caFile = caFile;
    HttpClient::Options o;
    o.connectTimeout = connect;
    o.totalTimeout = total;
    o.exitGrace = 0ms;
    Network::Configure(settings, o);
  }

  // Frames of no time until `done` holds or 60 s passed (a ceiling for a busy machine).
  template <typename Done>
  static void FramesUntil(Launch& l, Done done) {
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      l.Frame(0);
      std::this_thread::sleep_for(1ms);
    }
  }

  static std::string Record(const std::string& user, bool sent) {
    return R"({"testVersion":2,"userId":")" + user + R"(","sentInstallReferrer":)" + (sent ? "true" : "false") + "}";
  }
  static int Errors(const LogCapture& log) { return log.CountContaining(LogLevel::Error, "Error: "); }
  static int Refusals(const LogCapture& log) { return log.CountContaining(LogLevel::Error, "requests already in flight"); }

  std::string dataDir;
  std::unique_ptr<TlsTestServer> server;
};

// An event that waited its whole limit behind an earlier one to the same endpoint.
const std::string kWaited = "Timed out after \\d+ milliseconds waiting for earlier requests to https://127\\.0\\.0\\.1:\\d+";

// The client's limits. A fault that is only seen by running into a limit gets short ones, still
// seconds above a local handshake on a busy machine; a fault the endpoint shows at once gets
// limits it never comes near, so a slow handshake cannot turn it into a timeout.
struct Limits {
  std::chrono::milliseconds connect, total;
};
constexpr Limits kReached{3000ms, 5000ms};
constexpr Limits kFar{15000ms, 30000ms};

struct FaultCase {
  const char* name;
  Certificate certificate;
  Fault fault;
  int status;
  std::string logged;  // what each failed event's "Error: " line says, as a regular expression
  Limits limits = kFar;

  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class CpiTestKitEndpointFault : public CpiTestKitFaultTest, public testing::WithParamInterface<FaultCase> {};

// Every event of the launch fails, each is logged once with the reason, nothing is repeated, and
// the client is left with nothing in flight.
TEST_P(CpiTestKitEndpointFault, EachEventFailsLoggedWithItsReason) {
  const FaultCase& c = GetParam();
  server = std::make_unique<TlsTestServer>(c.certificate);
  server->SetFault(c.fault);
  server->SetStatus(c.status);
  server->SetDripInterval(100ms);  // an answer of ~130 bytes takes 13 s: far beyond the limit
  PointAt(*server, c.limits.connect, c.limits.total, server->CaFile());
  LogCapture log;
  Launch l(2);
  l.Frame();
  l.kit->OnLevelStart();  // three events: first_open, session_start, level_start
  FramesUntil(l, [&] { return Errors(log) >= 3 && Network::Client().InFlight() == 0; });
  int matching = 0;
  for (const auto& e : log.Entries()) {
    EXPECT_EQ(e.text.find(kApiKey), std::string::npos) << "the key was logged: " << e.text;
    if (e.level != LogLevel::Error || e.text.rfind("Error: ", 0) != 0) continue;
    EXPECT_TRUE(std::regex_search(e.text, std::regex(c.logged))) << e.text;
    ++matching;
  }
  EXPECT_EQ(matching, 3);
  EXPECT_EQ(Network::Client().InFlight(), 0);
  // Given up means the connection is closed too, also one the server still holds open.
  FramesUntil(l, [&] { return server->Open() == 0; });
  EXPECT_EQ(server->Open(), 0);
  for (int i = 0; i < 20; ++i) l.Frame(0);
  EXPECT_EQ(Errors(log), 3);  // lost, not repeated
  // The saved record does not depend on the endpoint.
  EXPECT_EQ(Preferences::GetString(CpiTestKit::saveDataKey), Record(l.kit->GetSaveData().userId, false));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CpiTestKitEndpointFault,
    testing::Values(
        // The handshake never completes. A later event may instead reach its limit while waiting.
        FaultCase{"Hang", Certificate::Trusted, Fault::Hang, 200,
                  "^Error: (SSL connection timeout|" + kWaited + ")$", kReached},
        // The answer's first bytes arrive, its end never within the limit.
        FaultCase{"Slow", Certificate::Trusted, Fault::Drip, 200,
                  "^Error: (Operation timed out after \\d+ milliseconds with \\d+ bytes received|" + kWaited + ")$", kReached},
        FaultCase{"Reset", Certificate::Trusted, Fault::Reset, 200, "^Error: (Recv failure|OpenSSL SSL_read): Connection reset by peer"},
        FaultCase{"Http500", Certificate::Trusted, Fault::None, 500, "^Error: HTTP 500$"},
        FaultCase{"CertificateForAnotherName", Certificate::OtherName, Fault::None, 200,
                  "^Error: SSL: no alternative certificate subject name matches target host name '127\\.0\\.0\\.1'$"},
        FaultCase{"SelfSignedCertificate", Certificate::SelfSigned, Fault::None, 200,
                  "^Error: SSL certificate problem: self-signed certificate$"}),
    [](const testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

// No timing involved: the client's limits are an hour and the server never answers, so a frame
// that waited on the endpoint would never end and the test would hang. All the frames end while
// every request stays outstanding.
TEST_F(CpiTestKitFaultTest, FramesGoOnWhileEveryRequestHangs) {
  server = std::make_unique<TlsTestServer>();
  server->SetFault(Fault::Hang);
  PointAt(*server, 1h, 1h, server->CaFile());
  LogCapture log;
  Launch l(2);
  l.Frame();  // first_open, session_start
  FramesUntil(l, [&] { return server->Open() == 1; });
  ASSERT_EQ(server->Open(), 1);
  int frames = 0;
  for (int level = 0; level < 10; ++level) {
    l.kit->OnLevelStart();
    for (int i = 0; i < 60; ++i, ++frames) l.Frame();
    l.kit->OnLevelEnd(level == 9);
  }
  EXPECT_EQ(frames, 600);  // 10 s of play: no engagement yet
  // 23 events: the first holds the one connection the server ever got, 15 wait behind it, the
  // other 7 found the client full and were refused, each with a logged error.
  EXPECT_EQ(server->Open(), 1);
  EXPECT_EQ(server->Accepted(), 1);
  EXPECT_TRUE(server->Requests().empty());
  EXPECT_EQ(Network::Client().InFlight(), Network::Client().options().maxInFlight);
  EXPECT_EQ(Refusals(log), 23 - Network::Client().options().maxInFlight);
  EXPECT_EQ(Errors(log), 0);  // nothing gave up: the limits are far away
  EXPECT_EQ(Preferences::GetString(CpiTestKit::saveDataKey), Record(l.kit->GetSaveData().userId, false));
}

class CpiTestKitFlood : public CpiTestKitFaultTest, public testing::WithParamInterface<Fault> {};

// An engagement every frame for 2,000 frames while the endpoint hangs or drips: the client never
// holds more than its cap of requests and bytes, every event is accounted for in the log (failed
// or refused), and the saved record still gets what it must keep.
TEST_P(CpiTestKitFlood, PendingWorkStaysUnderTheCapAndEveryEventIsAccountedFor) {
  platform::FakePhone phone;
  JavaWorldScope scope(phone.shared());
  server = std::make_unique<TlsTestServer>();
  server->SetFault(GetParam());
  server->SetDripInterval(100ms);
  PointAt(*server, 100ms, 200ms, server->CaFile());
  LogCapture log;
  Launch l(2, 0.0f);  // an interval of 0 sends an engagement in every frame
  const HttpClient::Options& o = Network::Client().options();
  constexpr int kFrames = 2000;
  constexpr size_t kLargestBody = 1024;  // events are small; the referrer record is the largest
  int mostInFlight = 0;
  size_t mostBytes = 0;
  for (int i = 0; i < kFrames; ++i) {
    if (i == kFrames / 2) phone.FinishSetup(0);  // the referrer arrives in the middle of it
    l.Frame();
    mostInFlight = std::max(mostInFlight, Network::Client().InFlight());
    mostBytes = std::max(mostBytes, Network::Client().PendingBytes());
    std::this_thread::sleep_for(1ms);  // the rest of a frame, so the client's limits come round
  }
  EXPECT_FALSE(l.kit->AwaitingInstallReferrer());
  l.kit->engagementEventInterval = 1e9f;  // no more events: let the client wind down
  FramesUntil(l, [&] { return Network::Client().InFlight() == 0; });
  ASSERT_EQ(Network::Client().InFlight(), 0);
  EXPECT_EQ(mostInFlight, o.maxInFlight);  // the cap was reached, and never passed
  EXPECT_GT(mostBytes, 0u);
  EXPECT_LE(mostBytes, static_cast<size_t>(o.maxInFlight) * kLargestBody);
  // first_open, session_start, install_referrer and one engagement a frame.
  const int events = 3 + kFrames;
  EXPECT_EQ(Errors(log) + Refusals(log), events);
  EXPECT_GT(Errors(log), 1);  // some were tried and given up, not only refused
  // Per the reporter's design the delivered flag is set when the record is handed to the client,
  // and stored at once, whatever the endpoint does.
  const std::string id = l.kit->GetSaveData().userId;
  EXPECT_EQ(Preferences::GetString(CpiTestKit::saveDataKey), Record(id, true));
  Preferences::Open(dataDir);  // read back from disk, as the next launch would
  EXPECT_EQ(Preferences::GetString(CpiTestKit::saveDataKey), Record(id, true));
}

INSTANTIATE_TEST_SUITE_P(Modes, CpiTestKitFlood, testing::Values(Fault::Hang, Fault::Drip),
                         [](const testing::TestParamInfo<Fault>& i) {
                           return std::string(i.param == Fault::Hang ? "Hang" : "Slow");
                         });

}  // namespace
