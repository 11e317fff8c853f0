// The event reporter end to end: a real HTTPS server on 127.0.0.1 with a certificate made for the
// test, real preference files in a temporary folder, the scene and player loop driving it.
#include "HyperCasual/CpiTest/Scripts/CpiTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "HyperCasual/CpiTest/Scripts/AdKeys.h"
#include "HyperCasual/CpiTest/Web/Scripts/WebglCpiTestKit.h"
#include "platform/core/JsonNesting.h"
#include "CpiTestKitLaunch.h"
#include "JavaWorldScope.h"
#include "TlsTestServer.h"
#include "platform/app/PlayerLoop.h"
#include "platform/core/AppIdentity.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/java/FakePhone.h"
#include "platform/net/DeploymentSettings.h"
#include "platform/net/Network.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"

using namespace std::chrono_literals;
using Morup::HyperCasual::BrowserAnalyticsWrapper;
using Morup::HyperCasual::CpiTestKit;
using Morup::HyperCasual::WebglCpiTestKit;
using platform::LogCapture;
using platform::LogLevel;
using platform::Network;
using platform::Preferences;
using testing_net::ReceivedRequest;
using testing_net::TlsTestServer;

namespace {

// 39 characters, like a real key, but shaped like no real provider's so no secret scanner trips on it.
constexpr const char* kApiKey = "made-up-key-for-the-local-test-server-1";


class CpiTestKitTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::TimeControl::Reset();
    platform::AppIdentity::Set("com.bambooduel.game", "BambooDuel");
    char pattern[] = "/tmp/bamboo-cpitest-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dataDir = pattern;
    Preferences::Open(dataDir);
    server = std::make_unique<TlsTestServer>();
    PointAt(server->HostPort(), server->CaFile());
  }
  void TearDown() override {
    Network::Configure({});
    platform::JavaBridge::SetCurrent(nullptr);
    server.reset();
    std::filesystem::remove_all(dataDir);
  }

  static void PointAt(const std::string& hostPort, const std::string& caFile) {
    platform::DeploymentSettings s;
    s.analyticsHost = hostPort;
    s.analyticsApiKey = kApiKey;
    s.caFile = caFile;
    Network::Configure(s);
  }

  // A new process: the preferences are read again from disk.
  void Restart() { Preferences::Open(dataDir); }

  // Frames of no time (so timers stand still) until `n` requests have arrived and every handler ran.
  // Its checks end only this helper: callers wrap it in ASSERT_NO_FATAL_FAILURE before they look
  // at the requests.
  void Pump(Launch& l, size_t n) {
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while ((server->Requests().size() < n || Network::Client().InFlight() > 0) &&
           std::chrono::steady_clock::now() < deadline) {
      l.Frame(0);
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(server->Requests().size(), n);
    ASSERT_EQ(Network::Client().InFlight(), 0);
  }

  // Frames of no time until every request sent so far has been answered and handled.
  static void Drain(Launch& l) {
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (Network::Client().InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
      l.Frame(0);
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(Network::Client().InFlight(), 0);
  }

  std::vector<std::string> Bodies() const {
    std::vector<std::string> out;
    for (const ReceivedRequest& r : server->Requests()) out.push_back(r.body);
    return out;
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> out;
    for (const ReceivedRequest& r : server->Requests()) out.push_back(nlohmann::json::parse(r.body)["eventName"]);
    return out;
  }
  static std::string Body(const std::string& user, const std::string& app, const std::string& event) {
    return R"({"userId":")" + user + R"(","applicationName":")" + app + R"(","eventName":")" + event +
           R"(","parameters":null})";
  }
  static std::string Record(int version, const std::string& user, bool sent) {
    return R"({"testVersion":)" + std::to_string(version) + R"(,"userId":")" + user + R"(","sentInstallReferrer":)" +
           (sent ? "true" : "false") + "}";
  }
  std::string StoredRecord() const { return Preferences::GetString(CpiTestKit::saveDataKey); }

  std::string dataDir;
  std::unique_ptr<TlsTestServer> server;
};

}  // namespace

TEST_F(CpiTestKitTest, FirstLaunchPostsFirstOpenThenSessionStartAndStoresTheRecord) {
  Launch l(3);
  l.Frame();
  ASSERT_NO_FATAL_FAILURE(Pump(l, 2));
  const std::string id = l.kit->GetSaveData().userId;
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"))) << id;
  EXPECT_EQ(Bodies(), (std::vector<std::string>{Body(id, "BambooDuel_3", "first_open"),
                                                Body(id, "BambooDuel_3", "session_start")}));
  for (const ReceivedRequest& r : server->Requests()) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/send-event");
    EXPECT_EQ(r.Header("x-api-key"), kApiKey);
    EXPECT_EQ(r.HeaderCount("x-api-key"), 1);
    EXPECT_EQ(r.Header("content-type"), "application/json");
    EXPECT_EQ(r.HeaderCount("content-type"), 1);
  }
  EXPECT_EQ(StoredRecord(), Record(3, id, false));
  // Flushed to disk, not only kept in memory.
  Restart();
  EXPECT_EQ(StoredRecord(), Record(3, id, false));
}

TEST_F(CpiTestKitTest, SecondLaunchPostsOnlySessionStartWithTheStoredIdAndVersion) {
  std::string id;
  {
    Launch first(3);
    first.Frame();
    ASSERT_NO_FATAL_FAILURE(Pump(first, 2));
    id = first.kit->GetSaveData().userId;
  }
  Restart();
  Launch second(5);  // the build's version changed; the installation's stays
  second.Frame();
  ASSERT_NO_FATAL_FAILURE(Pump(second, 3));
  EXPECT_EQ(Bodies().back(), Body(id, "BambooDuel_3", "session_start"));
  EXPECT_EQ(StoredRecord(), Record(3, id, false));
}

// Two games opened for the first time at once on one data folder: the other stored its record
// after this one read the store and before it saved its own. The installation keeps the record
// stored first (its id, its version, its delivered install referrer), and this game's later
// events go out under that id.
TEST_F(CpiTestKitTest, AFirstOpenRacingAnotherGameKeepsTheRecordStoredFirst) {
  const std::string theirs = "0f8fad5b-d9cb-469f-a165-70867728950e";
  {
    std::ofstream other(dataDir + "/prefs.json.other");
    other << nlohmann::json{{CpiTestKit::saveDataKey, Record(2, theirs, true)}}.dump();
  }
  std::filesystem::rename(dataDir + "/prefs.json.other", dataDir + "/prefs.json");
  Launch l(3);
  l.Frame();
  ASSERT_NO_FATAL_FAILURE(Pump(l, 2));
  const std::string own = nlohmann::json::parse(Bodies()[0])["userId"];
  EXPECT_NE(own, theirs);  // made before the store was written: the first two events carry it
  EXPECT_EQ(StoredRecord(), Record(2, theirs, true));
  EXPECT_EQ(l.kit->GetSaveData().userId, theirs);
  l.kit->OnLevelStart();
  ASSERT_NO_FATAL_FAILURE(Pump(l, 3));
  EXPECT_EQ(Bodies().back(), Body(theirs, "BambooDuel_2", "level_start"));
  Restart();
  EXPECT_EQ(StoredRecord(), Record(2, theirs, true));
}

TEST_F(CpiTestKitTest, LevelEventsByteForByte) {
  Launch l(0);
  l.Frame();
  l.kit->OnLevelStart();
  l.kit->OnLevelEnd(false);
  l.kit->OnLevelEnd(true);
  ASSERT_NO_FATAL_FAILURE(Pump(l, 6));
  const std::string id = l.kit->GetSaveData().userId;
  auto bodies = Bodies();
  EXPECT_EQ(bodies[2], Body(id, "BambooDuel", "level_start"));
  EXPECT_EQ(bodies[3], Body(id, "BambooDuel", "level_end"));
  EXPECT_EQ(bodies[4], Body(id, "BambooDuel", "level_end"));
  EXPECT_EQ(bodies[5], Body(id, "BambooDuel", "level_loop"));
}

TEST_F(CpiTestKitTest, LevelStartBeforeTheObjectStartedStartsItFirst) {
  Launch l(1);
  l.kit->OnLevelStart();  // before any frame, so before the object's own start
  EXPECT_TRUE(l.kit->Started());
  l.Frame();
  ASSERT_NO_FATAL_FAILURE(Pump(l, 3));
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"first_open", "session_start", "level_start"}));
}

TEST_F(CpiTestKitTest, LevelsAreHandedToALinkedBrowserVariant) {
  struct Recorder : BrowserAnalyticsWrapper {
    int start = 0, end = 0, loop = 0;
    void OnLevelStart() override { ++start; }
    void OnLevelEnd() override { ++end; }
    void OnLevelLoop() override { ++loop; }
  };
  platform::Scene webScene;
  auto recorder = std::make_unique<Recorder>();
  Recorder* seen = recorder.get();
  auto& webgl = webScene.CreateObject("Webgl").AddComponent<WebglCpiTestKit>(std::move(recorder));
  Launch l(0, 30, &webgl);
  l.kit->OnLevelStart();
  l.kit->OnLevelEnd(true);
  EXPECT_EQ(seen->start, 1);
  EXPECT_EQ(seen->end, 1);
  EXPECT_EQ(seen->loop, 1);
  ASSERT_NO_FATAL_FAILURE(Pump(l, 5));
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"first_open", "session_start", "level_start", "level_end", "level_loop"}));
}

TEST_F(CpiTestKitTest, EngagementTimerCapsCarriesOverAndCountsOnceAFrame) {
  Launch l(0, 1.0f);
  l.Frame(0);
  ASSERT_NO_FATAL_FAILURE(Pump(l, 2));
  // 3/64 s frames are exact in float: 22 of them make 1.03125 s.
  for (int i = 0; i < 21; ++i) {
    l.Frame(3.0 / 64.0);
    l.kit->FrameTick();  // a second tick in the same frame adds nothing
  }
  EXPECT_EQ(l.kit->Time(), 21 * 3.0f / 64.0f);
  l.Frame(3.0 / 64.0);
  ASSERT_NO_FATAL_FAILURE(Pump(l, 3));
  EXPECT_EQ(EventNames().back(), "engagement");
  EXPECT_EQ(l.kit->Time(), 0.03125f);  // the remainder carries over
  // A 2 s stall counts as 0.05 s; the time scale does not matter.
  platform::Time::SetTimeScale(0);
  l.Frame(2.0);
  platform::Time::SetTimeScale(1);
  EXPECT_FLOAT_EQ(l.kit->Time(), 0.08125f);
  // With the carried remainder, 20 more short frames reach the interval (not 22).
  for (int i = 0; i < 19; ++i) l.Frame(3.0 / 64.0);
  ASSERT_NO_FATAL_FAILURE(Pump(l, 3));
  l.Frame(3.0 / 64.0);
  ASSERT_NO_FATAL_FAILURE(Pump(l, 4));
  EXPECT_EQ(EventNames().back(), "engagement");
  EXPECT_EQ(Bodies().back(), Body(l.kit->GetSaveData().userId, "BambooDuel", "engagement"));
}

TEST_F(CpiTestKitTest, EngagementAtTheDefaultIntervalAfterAbout1800Frames) {
  Launch l(0);
  l.Frame(0);
  ASSERT_NO_FATAL_FAILURE(Pump(l, 2));
  int frames = 0;
  while (server->Requests().size() < 3 && frames < 2000) {
    l.Frame(1.0 / 60.0);
    ++frames;
    if (Network::Client().InFlight() > 0) {
      ASSERT_NO_FATAL_FAILURE(Pump(l, 3));
    }
  }
  EXPECT_NEAR(frames, 1800, 1);
}

TEST_F(CpiTestKitTest, InstallReferrerSentOnceWithTheRecordAsOneStringThenFlagStored) {
  platform::FakePhone phone;
  JavaWorldScope scope(phone.shared());
  std::string id;
  {
    Launch l(2);
    l.Frame();
    ASSERT_NO_FATAL_FAILURE(Pump(l, 2));
    EXPECT_TRUE(l.kit->AwaitingInstallReferrer());
    for (int i = 0; i < 3; ++i) l.Frame();  // no answer yet: nothing
    EXPECT_EQ(server->Requests().size(), 2u);
    std::thread java = phone.FinishSetupOnOtherThread(0);
    java.join();
    l.Frame();
    ASSERT_NO_FATAL_FAILURE(Pump(l, 3));
    EXPECT_FALSE(l.kit->AwaitingInstallReferrer());
    id = l.kit->GetSaveData().userId;
    nlohmann::ordered_json body = nlohmann::ordered_json::parse(server->Requests()[2].body);
    EXPECT_EQ(body["eventName"], "install_referrer");
    ASSERT_TRUE(body["parameters"].is_string());
    nlohmann::ordered_json record = nlohmann::ordered_json::parse(body["parameters"].get<std::string>());
    ASSERT_EQ(record.size(), 17u);
    EXPECT_EQ(record.begin().key(), "installReferrer");
    EXPECT_EQ(record["referrerClickTimestampSeconds"], "1700000000");
    EXPECT_EQ(record["installBeginTimestampSeconds"], "1700000042");
    EXPECT_EQ(record["packageName"], "com.bambooduel.game");
    EXPECT_EQ((--record.end()).key(), "timezone");
    // What the default phone answers, all 17 members in their order.
    EXPECT_EQ(body["parameters"].get<std::string>(),
              R"({"installReferrer":"utm_source=google-play&utm_medium=organic","referrerClickTimestampSeconds":"1700000000",)"
              R"("installBeginTimestampSeconds":"1700000042","gaid":"38400000-8cf0-11bd-b23e-10b96e40000d",)"
              R"("packageName":"com.bambooduel.game","appVersion":"1.4.2","osVersion":"14","deviceModel":"SHARP SH-54D",)"
              R"("locale":"ja_JP","carrier":"NTT DOCOMO","screenWidth":1080,"screenHeight":2340,"screenDensity":2.625,)"
              R"("cpuCores":8,"externalStorageTotalGb":112,"externalStorageFreeGb":50,"timezone":"Asia/Tokyo"})");
    // Byte for byte: the record's text escaped into one string member.
    EXPECT_EQ(server->Requests()[2].body,
              R"({"userId":")" + id + R"(","applicationName":"BambooDuel_2","eventName":"install_referrer","parameters":)" +
                  nlohmann::json(record.dump()).dump() + "}");
    EXPECT_EQ(StoredRecord(), Record(2, id, true));
    for (int i = 0; i < 5; ++i) l.Frame(0);
    EXPECT_EQ(server->Requests().size(), 3u);  // once
  }
  Restart();
  EXPECT_EQ(StoredRecord(), Record(2, id, true));
  Launch again(2);
  again.Frame();
  ASSERT_NO_FATAL_FAILURE(Pump(again, 4));
  EXPECT_FALSE(again.kit->AwaitingInstallReferrer());
  EXPECT_EQ(phone.StartConnectionCalls(), 1);  // no collector any more
  EXPECT_EQ(EventNames().back(), "session_start");
}

TEST_F(CpiTestKitTest, ABuildThatIsNotATestBuildSendsNothingButStillRecordsTheReferrer) {
  struct ShippingKeys : Morup::AdKeys {
    std::optional<std::string> MaxInterstitialAdUnitId() const override { return "ca-app-pub-1/2"; }
  };
  Morup::AdKeys::ScopedProviders shipping({{"ShippingKeys", [] { return std::make_unique<ShippingKeys>(); }}});
  platform::FakePhone phone;
  JavaWorldScope scope(phone.shared());
  std::string id;
  {
    Launch l(2, 0.0f);  // an interval of 0 would send an engagement every frame
    l.Frame();
    EXPECT_FALSE(l.kit->IsCpiTest());
    l.kit->OnLevelStart();
    l.kit->OnLevelEnd(true);
    phone.FinishSetup(0);
    for (int i = 0; i < 5; ++i) l.Frame();
    // Nothing was even handed to the client, so nothing can arrive later.
    EXPECT_EQ(Network::Client().InFlight(), 0);
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_FALSE(l.kit->AwaitingInstallReferrer());
    id = l.kit->GetSaveData().userId;
    EXPECT_EQ(StoredRecord(), Record(2, id, true));  // flagged although not sent
  }
  Restart();
  Launch again(2);
  again.Frame();
  EXPECT_FALSE(again.kit->AwaitingInstallReferrer());
  EXPECT_EQ(phone.StartConnectionCalls(), 1);
  EXPECT_EQ(again.kit->GetSaveData().userId, id);
  EXPECT_EQ(Network::Client().InFlight(), 0);
}

TEST_F(CpiTestKitTest, AFailedCollectionIsNotSentAndRetriedNextLaunch) {
  platform::FakePhone phone;
  JavaWorldScope scope(phone.shared());
  {
    Launch l(0);
    l.Frame();
    phone.FinishSetup(2);
    l.Frame();
    EXPECT_FALSE(l.kit->AwaitingInstallReferrer());
    ASSERT_NO_FATAL_FAILURE(Pump(l, 2));
    EXPECT_FALSE(l.kit->GetSaveData().sentInstallReferrer);
  }
  Restart();
  EXPECT_FALSE(CpiTestKit::SaveData::FromJson(StoredRecord(), *std::make_unique<std::string>())->sentInstallReferrer);
  Launch again(0);
  again.Frame();
  EXPECT_TRUE(again.kit->AwaitingInstallReferrer());
  EXPECT_EQ(phone.StartConnectionCalls(), 2);
  ASSERT_NO_FATAL_FAILURE(Pump(again, 3));
}

TEST_F(CpiTestKitTest, OnTheDesktopTheCollectorFailsAndNothingIsSentForIt) {
  LogCapture log;
  Launch l(0);
  l.Frame();
  // No Java on a desktop: expected, so information, not an error.
  EXPECT_EQ(log.CountContaining(LogLevel::Info, "InstallReferrerWrapper init exception: "), 1);
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "InstallReferrerWrapper init exception: "), 0);
  for (int i = 0; i < 10; ++i) l.Frame();
  ASSERT_NO_FATAL_FAILURE(Pump(l, 2));
  EXPECT_FALSE(l.kit->GetSaveData().sentInstallReferrer);
}

struct FailureCase {
  const char* name;
  int kind;  // 0 refused, 1 certificate nobody vouches for, 2 HTTP 500
  const char* logged;
};

class CpiTestKitFailure : public CpiTestKitTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(CpiTestKitFailure, IsLoggedAsError) {
  const FailureCase& c = GetParam();
  std::unique_ptr<TlsTestServer> other;
  std::string expected = c.logged;
  if (c.kind == 0) {
    int port = std::make_unique<TlsTestServer>()->Port();  // gone at once: nothing listens there
    PointAt("127.0.0.1:" + std::to_string(port), server->CaFile());
    expected += std::to_string(port);
  } else if (c.kind == 1) {
    other = std::make_unique<TlsTestServer>(true);
    PointAt(other->HostPort(), server->CaFile());
  } else {
    server->SetStatus(500);
  }
  LogCapture log;
  Launch l(0);
  l.Frame();
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (log.CountContaining(LogLevel::Error, "Error: ") < 2 && std::chrono::steady_clock::now() < deadline) {
    l.Frame(0);
    std::this_thread::sleep_for(1ms);
  }
  int matching = 0;
  for (const auto& e : log.Entries()) {
    if (e.level == LogLevel::Error && e.text.rfind(expected, 0) == 0) ++matching;
    EXPECT_EQ(e.text.find(kApiKey), std::string::npos) << "the key was logged: " << e.text;
  }
  EXPECT_EQ(matching, 2);  // first_open and session_start, each once
  // Lost, not repeated.
  for (int i = 0; i < 20; ++i) l.Frame(0);
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "Error: "), 2);
  EXPECT_EQ(Network::Client().InFlight(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CpiTestKitFailure,
                         testing::Values(FailureCase{"RefusedConnection", 0, "Error: Failed to connect to 127.0.0.1 port "},
                                         FailureCase{"BadCertificate", 1, "Error: SSL certificate problem: self-signed certificate"},
                                         FailureCase{"Http500", 2, "Error: HTTP 500"}),
                         [](const testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

TEST_F(CpiTestKitTest, NoHostConfiguredSaysSoOnceAndSendsNothing) {
  // On a desktop that is the usual case (information); on a phone it is a misconfiguration.
  for (const bool onPhone : {false, true}) {
    SCOPED_TRACE(onPhone ? "phone" : "desktop");
    std::filesystem::remove_all(dataDir);  // a first launch each time
    Restart();
    std::optional<platform::FakePhone> phone;
    std::optional<JavaWorldScope> scope;
    if (onPhone) scope.emplace(phone.emplace().shared());
    Network::Configure({});
    LogCapture log;
    Launch l(0, 0.0f);  // an interval of 0 would send an engagement every frame
    for (int i = 0; i < 10; ++i) {
      l.Frame();
      EXPECT_EQ(Network::Client().InFlight(), 0) << "frame " << i;  // this frame's engagement sent nothing
    }
    l.kit->OnLevelStart();
    const LogLevel expected = onPhone ? LogLevel::Warning : LogLevel::Info;
    const LogLevel other = onPhone ? LogLevel::Info : LogLevel::Warning;
    EXPECT_EQ(log.CountContaining(expected, "CpiTestKit: no analytics endpoint host configured"), 1);
    EXPECT_EQ(log.CountContaining(other, "CpiTestKit: no analytics endpoint host configured"), 0);
    // A request is in flight from its Send until a later frame's Network::Update runs its
    // handler: none is right after the level start, so the start sent none.
    EXPECT_EQ(Network::Client().InFlight(), 0);
    EXPECT_EQ(StoredRecord(), Record(0, l.kit->GetSaveData().userId, false));
  }
}

// Settings read as a launch reads them: a key with a line break in the environment would put a
// header of its own on the wire. It is refused when read, and not one event goes out.
TEST_F(CpiTestKitTest, AKeyWithALineBreakFromTheEnvironmentSendsNothing) {
  char pattern[] = "/tmp/bamboo-cpitest-config-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string configDir = pattern;
  struct Env {
    ~Env() {
      for (const char* v : {"BAMBOO_ANALYTICS_HOST", "BAMBOO_ANALYTICS_API_KEY", "BAMBOO_ANALYTICS_CA_FILE"}) unsetenv(v);
    }
  } restore;
  setenv("BAMBOO_ANALYTICS_HOST", server->HostPort().c_str(), 1);
  setenv("BAMBOO_ANALYTICS_CA_FILE", server->CaFile().c_str(), 1);
  setenv("BAMBOO_ANALYTICS_API_KEY", (std::string(kApiKey) + "\r\nX-Injected: 1").c_str(), 1);
  {
    LogCapture log;
    Network::Configure(platform::DeploymentSettings::LoadFrom(configDir));
    Launch l(0, 0.0f);  // an interval of 0 sends an engagement every frame
    for (int i = 0; i < 5; ++i) l.Frame();
    l.kit->OnLevelStart();
    l.kit->OnLevelEnd(true);
    EXPECT_EQ(Network::Client().InFlight(), 0);  // nothing was handed to the client at all
    EXPECT_EQ(server->Accepted(), 0);
    EXPECT_EQ(log.CountContaining(LogLevel::Error, "BAMBOO_ANALYTICS_API_KEY: the API key is refused (not printed)"), 1);
    EXPECT_EQ(log.CountContaining(LogLevel::Warning, "CpiTestKit: no analytics"), 0);
    for (const auto& e : log.Entries()) EXPECT_EQ(e.text.find(kApiKey), std::string::npos) << e.text;
  }
  // The same launch with the key alone reaches the server with it, and with nothing else.
  setenv("BAMBOO_ANALYTICS_API_KEY", kApiKey, 1);
  Network::Configure(platform::DeploymentSettings::LoadFrom(configDir));
  Preferences::DeleteAll();
  Launch l(0);
  l.Frame();
  ASSERT_NO_FATAL_FAILURE(Pump(l, 2));
  for (const ReceivedRequest& r : server->Requests()) {
    EXPECT_EQ(r.Header("x-api-key"), kApiKey);
    EXPECT_EQ(r.HeaderCount("X-Injected"), 0);
  }
  std::filesystem::remove_all(configDir);
}

TEST_F(CpiTestKitTest, UnreadableRecordIsKeptAsideLoggedAndTreatedAsAbsent) {
  struct Unreadable {
    const char* text;
    const char* reason;
  };
  const std::string deep = "{\"testVersion\":3,\"userId\":" + std::string(87000, '[') + std::string(87000, ']') + "}";
  std::string deepReason = "/userId";
  for (int i = 1; i < platform::kMaxJsonDepth; ++i) deepReason += "/0";
  deepReason += ": nested deeper than 512 levels";
  for (const Unreadable& u : {Unreadable{"{\"testVersion\":3,\"userId\":", "not valid JSON"},
                              Unreadable{deep.c_str(), deepReason.c_str()},
                              Unreadable{R"({"testVersion":"3","userId":"u","sentInstallReferrer":false})",
                                         "/testVersion: expected a 32-bit integer"},
                              Unreadable{R"({"testVersion":3,"sentInstallReferrer":true})", "/userId: expected a string"}}) {
    Preferences::DeleteAll();
    Preferences::SetString(CpiTestKit::saveDataKey, u.text);
    server->SetStatus(200);
    LogCapture log;
    size_t before = server->Requests().size();
    {
      Launch l(4);
      l.Frame();
      ASSERT_NO_FATAL_FAILURE(Pump(l, before + 2));
      EXPECT_EQ(log.CountContaining(LogLevel::Error, std::string("CpiTestKit: saved record \"") +
                                                        CpiTestKit::saveDataKey + "\" is unreadable: " + u.reason),
                1)
          << u.text;
      EXPECT_EQ(Preferences::GetString(std::string(CpiTestKit::saveDataKey) + ".unreadable"), u.text);
      EXPECT_EQ(StoredRecord(), Record(4, l.kit->GetSaveData().userId, false));
      EXPECT_EQ(EventNames()[before], "first_open");
    }
  }
}

TEST(CpiTestKitSaveData, TestVersionIsReadOnlyWithinThirtyTwoBits) {
  struct Case {
    const char* version;
    std::optional<int32_t> read;  // nullopt: refused
  };
  for (const Case& c : {Case{"2147483647", 2147483647}, Case{"-2147483648", INT32_MIN}, Case{"0", 0},
                        Case{"2147483648", std::nullopt}, Case{"-2147483649", std::nullopt},
                        Case{"9223372036854775808", std::nullopt}, Case{"18446744073709551615", std::nullopt},
                        Case{"3.0", std::nullopt}}) {
    std::string error;
    auto d = CpiTestKit::SaveData::FromJson(
        std::string(R"({"testVersion":)") + c.version + R"(,"userId":"u","sentInstallReferrer":false})", error);
    ASSERT_EQ(d.has_value(), c.read.has_value()) << c.version;
    if (d) {
      EXPECT_EQ(d->testVersion, *c.read);
    } else {
      EXPECT_EQ(error, "/testVersion: expected a 32-bit integer") << c.version;
    }
  }
}

TEST_F(CpiTestKitTest, AReadableRecordIsNeverRewrittenByALaunch) {
  const std::string stored = Record(7, "0a1b2c3d-0000-4000-8000-000000000001", false);
  Preferences::SetString(CpiTestKit::saveDataKey, stored);
  Launch l(1);
  for (int i = 0; i < 5; ++i) l.Frame();
  l.kit->OnLevelEnd(true);
  ASSERT_NO_FATAL_FAILURE(Pump(l, 3));
  EXPECT_EQ(StoredRecord(), stored);
  EXPECT_EQ(Bodies()[0], Body("0a1b2c3d-0000-4000-8000-000000000001", "BambooDuel_7", "session_start"));
}

TEST_F(CpiTestKitTest, NoFrameWaitsOnTheNetworkWhileTheServerHangs) {
  using Clock = std::chrono::steady_clock;
  Launch l(0, 0.25f);
  auto runFrames = [&](int n, std::vector<double>& ms) {
    for (int i = 0; i < n; ++i) {
      auto t0 = Clock::now();
      l.Frame(1.0 / 60.0);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      std::this_thread::sleep_for(5ms);  // the rest of a real frame
    }
  };
  std::vector<double> answered, hanging;
  runFrames(60, answered);  // the server answers: baseline
  ASSERT_NO_FATAL_FAILURE(Drain(l));

  server->SetHold(true);
  LogCapture log0;
  const size_t before = server->Requests().size();
  auto holdStart = Clock::now();
  runFrames(120, hanging);  // a level and engagements go out while nothing is answered
  l.kit->OnLevelStart();
  runFrames(30, hanging);
  // On a loaded machine the first held request may take a while to reach the server; frames go on.
  auto reachDeadline = Clock::now() + 20s;
  while ((server->Requests().size() <= before || server->Open() < 1) && Clock::now() < reachDeadline)
    runFrames(1, hanging);
  const double heldMs = std::chrono::duration<double, std::milli>(Clock::now() - holdStart).count();
  // Every request of this stretch is still unanswered: the frames above never waited for one.
  EXPECT_GT(server->Requests().size(), before);
  EXPECT_GE(Network::Client().InFlight(), 3);
  EXPECT_GE(server->Open(), 1);

  auto stats = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return std::make_pair(v[v.size() / 2], v.back());
  };
  auto [answeredMedian, answeredMax] = stats(answered);
  auto [hangingMedian, hangingMax] = stats(hanging);
  std::printf("frame time, server answering: median %.3f ms, max %.3f ms\n", answeredMedian, answeredMax);
  std::printf("frame time, server hanging %.0f ms: median %.3f ms, max %.3f ms\n", heldMs, hangingMedian, hangingMax);
  RecordProperty("answeredMedianMs", std::to_string(answeredMedian));
  RecordProperty("hangingMedianMs", std::to_string(hangingMedian));
  RecordProperty("hangingMaxMs", std::to_string(hangingMax));
  // What proves it is above: every frame of the stretch returned while its requests were held
  // unanswered (a frame that waited for an answer would never have returned), and none gave up on
  // one either (that would have ended it in an error and left fewer in flight). The one time bound
  // is a ceiling no scheduler on a loaded machine comes near: a frame that waited on the hanging
  // server's handshake would have lasted the whole connect timeout.
  EXPECT_EQ(log0.CountContaining(LogLevel::Error, "Error: "), 0);
  EXPECT_LT(hangingMax, static_cast<double>(Network::Client().options().connectTimeout.count()));

  server->SetHold(false);
  LogCapture log;
  auto deadline = Clock::now() + 20s;
  while (Network::Client().InFlight() > 0 && Clock::now() < deadline) {
    l.Frame(0);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(Network::Client().InFlight(), 0);
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "Error: "), 0);
}
