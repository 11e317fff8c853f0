#include "HyperCasual/CpiTest/Scripts/InstallReferrerWrapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "JavaWorldScope.h"
#include "platform/core/Log.h"
#include "platform/java/DesktopJavaBridge.h"
#include "platform/java/FakePhone.h"

using Morup::HyperCasual::InstallReferrerWrapper;
using platform::FakeJavaWorld;
using platform::FakePhone;
using platform::LogCapture;
using platform::LogLevel;
using platform::PhoneFacts;

namespace {

constexpr const char* kGoodJson =
    R"({"installReferrer":"utm_source=google-play&utm_medium=organic","referrerClickTimestampSeconds":"1700000000",)"
    R"("installBeginTimestampSeconds":"1700000042","gaid":"38400000-8cf0-11bd-b23e-10b96e40000d",)"
    R"("packageName":"com.bambooduel.game","appVersion":"1.4.2","osVersion":"14","deviceModel":"SHARP SH-54D",)"
    R"("locale":"ja_JP","carrier":"NTT DOCOMO","screenWidth":1080,"screenHeight":2340,"screenDensity":2.625,)"
    R"("cpuCores":8,"externalStorageTotalGb":112,"externalStorageFreeGb":50,"timezone":"Asia/Tokyo"})";

const std::string kDetails = FakePhone::kDetailsClass;
const std::string kAdClient = FakePhone::kAdvertisingClient;

struct Case {
  const char* name;
  std::function<void(FakePhone&)> script;  // facts and failures before the answer
  std::function<void(FakePhone&)> answer;  // the service's callbacks
  std::optional<std::string> error;        // expected Error; nullopt: a good result
  int endConnectionCalls;
  std::function<void(const InstallReferrerWrapper::Result&, const LogCapture&)> check;
};

void Ok(FakePhone& p) { p.FinishSetup(0); }
void Nothing(FakePhone&) {}

nlohmann::json Parsed(const InstallReferrerWrapper::Result& r) { return nlohmann::json::parse(r.ToJson()); }

const Case kCases[] = {
    {"GoodAnswer", Nothing, Ok, std::nullopt, 1,
     [](const auto& r, const auto& log) {
       EXPECT_EQ(r.ToJson(), kGoodJson);
       EXPECT_EQ(r.ToString(), kGoodJson);
       // The advertising id identifies the device: the record carries it, the log never does.
       for (const auto& e : log.Entries()) EXPECT_EQ(e.text.find("38400000-8cf0-11bd-b23e-10b96e40000d"), std::string::npos) << e.text;
       std::string logged = kGoodJson;
       logged.replace(logged.find("38400000-8cf0-11bd-b23e-10b96e40000d"), 36, "withheld");
       EXPECT_EQ(log.Count(LogLevel::Info, "InstallReferrerWrapper done : " + logged), 1);
       EXPECT_EQ(log.CountContaining(LogLevel::Error, ""), 0);
     }},
    {"ResponseCodeNotZero", Nothing, [](FakePhone& p) { p.FinishSetup(2); }, "ResponseCode: 2", 1,
     [](const auto& r, const auto& log) {
       EXPECT_EQ(r.ToString(), "ResponseCode: 2");
       EXPECT_EQ(log.Count(LogLevel::Info, "InstallReferrerWrapper done : ResponseCode: 2"), 1);
     }},
    {"NegativeResponseCode", Nothing, [](FakePhone& p) { p.FinishSetup(-1); }, "ResponseCode: -1", 1, nullptr},
    {"DisconnectBeforeACode", Nothing, [](FakePhone& p) { p.Disconnect(); }, "ResponseCode: ", 1, nullptr},
    {"DetailsNone", [](FakePhone& p) { p.facts().referrerDetailsNull = true; }, Ok, "ReferrerDetails null", 1, nullptr},
    {"JavaExceptionInDetails",
     [](FakePhone& p) {
       p.world().FailAt(kDetails + ".getReferrerClickTimestampSeconds", "android.os.RemoteException: gone");
     },
     Ok, "AndroidJavaException: android.os.RemoteException: gone", 0, nullptr},
    {"JavaExceptionInAdvertisingId",
     [](FakePhone& p) {
       p.world().FailAt(kAdClient + ".getAdvertisingIdInfo",
                        "com.google.android.gms.common.GooglePlayServicesNotAvailableException");
     },
     Ok, "AndroidJavaException: com.google.android.gms.common.GooglePlayServicesNotAvailableException", 1, nullptr},
    {"OtherErrorInDetails",
     [](FakePhone& p) {
       p.world().FailAt(kDetails + ".getInstallReferrer", "bridge lost", FakeJavaWorld::FailureKind::Other);
     },
     Ok, "Exception: bridge lost", 0, nullptr},
    {"OneDeviceFactFailing",
     [](FakePhone& p) { p.world().FailAt("android.os.Build.MODEL", "java.lang.SecurityException: no"); }, Ok,
     std::nullopt, 1,
     [](const auto& r, const auto& log) {
       EXPECT_EQ(r.deviceModel, "");
       EXPECT_EQ(r.osVersion, "14");
       EXPECT_EQ(r.timezone, "Asia/Tokyo");
       EXPECT_EQ(log.Count(LogLevel::Error, "InstallReferrerWrapper.GetDeviceModel: java.lang.SecurityException: no"), 1);
     }},
    {"Storage57Point5GiBRoundsDown",
     [](FakePhone& p) {
       p.facts().blockSize = 4096;
       p.facts().blockCount = 15073280;      // 57.5 * 2^30 bytes
       p.facts().availableBlocks = 262143;   // just under 1 GiB
     },
     Ok, std::nullopt, 1,
     [](const auto& r, const auto&) {
       EXPECT_EQ(r.externalStorageTotalGb, 57);
       EXPECT_EQ(r.externalStorageFreeGb, 0);
     }},
    {"LocaleWithoutCountry", [](FakePhone& p) { p.facts().country = std::nullopt; }, Ok, std::nullopt, 1,
     [](const auto& r, const auto&) { EXPECT_EQ(r.locale, "ja_"); }},
    {"NoTelephony", [](FakePhone& p) { p.facts().hasTelephony = false; }, Ok, std::nullopt, 1,
     [](const auto& r, const auto& log) {
       EXPECT_EQ(r.carrier, "");
       EXPECT_EQ(log.CountContaining(LogLevel::Error, ""), 0);
     }},
    {"ManufacturerEmptyOrNone",
     [](FakePhone& p) {
       p.facts().manufacturer = std::nullopt;
       p.facts().model = "Pixel 8";
     },
     Ok, std::nullopt, 1, [](const auto& r, const auto&) { EXPECT_EQ(r.deviceModel, "Pixel 8"); }},
    {"NoAdvertisingInfo", [](FakePhone& p) { p.facts().advertisingInfoNull = true; }, Ok, std::nullopt, 1,
     [](const auto& r, const auto& log) {
       EXPECT_EQ(r.gaid, std::nullopt);
       EXPECT_TRUE(Parsed(r)["gaid"].is_null());
       EXPECT_EQ(log.CountContaining(LogLevel::Info, R"("gaid":null)"), 1);
     }},
    {"NegativeTimestampsAsText",
     [](FakePhone& p) {
       p.facts().referrerClickTimestampSeconds = -5;
       p.facts().installBeginTimestampSeconds = 9223372036854775807;
     },
     Ok, std::nullopt, 1,
     [](const auto& r, const auto&) {
       auto j = Parsed(r);
       EXPECT_EQ(j["referrerClickTimestampSeconds"], "-5");
       EXPECT_EQ(j["installBeginTimestampSeconds"], "9223372036854775807");
     }},
    {"NoWindowManager", [](FakePhone& p) { p.facts().hasWindowManager = false; }, Ok, std::nullopt, 1,
     [](const auto& r, const auto&) {
       EXPECT_EQ(r.screenWidth, 0);
       EXPECT_EQ(r.screenHeight, 0);
       EXPECT_EQ(r.screenDensity, 0.0f);
     }},
    {"DensityFailingKeepsWhatWasRead",
     [](FakePhone& p) { p.world().FailAt("android.util.DisplayMetrics.density", "java.lang.NoSuchFieldError"); }, Ok,
     std::nullopt, 1,
     [](const auto& r, const auto& log) {
       EXPECT_EQ(r.screenWidth, 1080);
       EXPECT_EQ(r.screenHeight, 2340);
       EXPECT_EQ(r.screenDensity, 0.0f);
       EXPECT_EQ(log.CountContaining(LogLevel::Error, "InstallReferrerWrapper.GetScreenMetrics:"), 1);
     }},
    {"StorageFailingGivesBothZero",
     [](FakePhone& p) { p.world().FailAt("android.os.StatFs.getAvailableBlocksLong", "java.lang.IllegalArgumentException"); },
     Ok, std::nullopt, 1,
     [](const auto& r, const auto&) {
       EXPECT_EQ(r.externalStorageTotalGb, 0);
       EXPECT_EQ(r.externalStorageFreeGb, 0);
     }},
};

class InstallReferrerCases : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(InstallReferrerCases, Collects) {
  const Case& c = GetParam();
  FakePhone phone;
  JavaWorldScope scope(phone.shared());
  LogCapture log;
  c.script(phone);
  InstallReferrerWrapper wrapper;
  EXPECT_EQ(log.Count(LogLevel::Info, "InstallReferrerWrapper: startConnection called"), 1);
  EXPECT_EQ(phone.StartConnectionCalls(), 1);
  EXPECT_FALSE(wrapper.TryGetResult());  // not answered yet
  c.answer(phone);
  std::optional<InstallReferrerWrapper::Result> r = wrapper.TryGetResult();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Error(), c.error);
  if (c.error) {
    EXPECT_EQ(r->ToString(), *c.error);
    EXPECT_EQ(r->installReferrer, std::nullopt);
    EXPECT_EQ(r->cpuCores, 0);
  } else {
    auto j = Parsed(*r);
    ASSERT_EQ(j.size(), 17u);
    EXPECT_FALSE(j.contains("Error"));
  }
  EXPECT_EQ(phone.EndConnectionCalls(), c.endConnectionCalls);
  EXPECT_EQ(log.CountContaining(LogLevel::Info, "InstallReferrerWrapper done : "), 1);
  if (c.check) c.check(*r, log);
  EXPECT_FALSE(wrapper.TryGetResult());
}

INSTANTIATE_TEST_SUITE_P(Table, InstallReferrerCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(InstallReferrerWrapper, MembersInTableOrder) {
  FakePhone phone;
  JavaWorldScope scope(phone.shared());
  InstallReferrerWrapper wrapper;
  phone.FinishSetup(0);
  auto r = wrapper.TryGetResult();
  ASSERT_TRUE(r);
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(r->ToJson());
  std::vector<std::string> names;
  for (auto it = j.begin(); it != j.end(); ++it) names.push_back(it.key());
  EXPECT_EQ(names, (std::vector<std::string>{"installReferrer", "referrerClickTimestampSeconds",
                                             "installBeginTimestampSeconds", "gaid", "packageName", "appVersion",
                                             "osVersion", "deviceModel", "locale", "carrier", "screenWidth",
                                             "screenHeight", "screenDensity", "cpuCores", "externalStorageTotalGb",
                                             "externalStorageFreeGb", "timezone"}));
  EXPECT_TRUE(j["referrerClickTimestampSeconds"].is_string());
  EXPECT_TRUE(j["installBeginTimestampSeconds"].is_string());
}

TEST(InstallReferrerWrapper, NoneForEverAfterTheFirstResult) {
  FakePhone phone;
  JavaWorldScope scope(phone.shared());
  InstallReferrerWrapper wrapper;
  phone.FinishSetup(3);
  ASSERT_TRUE(wrapper.TryGetResult());
  LogCapture log;
  phone.FinishSetup(0);  // whatever the listener hears afterwards
  phone.Disconnect();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(wrapper.TryGetResult());
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(phone.EndConnectionCalls(), 1);
}

TEST(InstallReferrerWrapper, CallbackFromAnotherThreadIsSeenWhole) {
  FakePhone phone;
  JavaWorldScope scope(phone.shared());
  InstallReferrerWrapper wrapper;
  std::thread t = phone.FinishSetupOnOtherThread(0);
  t.join();
  auto r = wrapper.TryGetResult();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Error(), std::nullopt);
  EXPECT_EQ(r->ToJson(), kGoodJson);
}

TEST(InstallReferrerWrapper, ListenerNeverShowsACodeWithoutItsPresenceOrHalfACode) {
  // A code whose two halves differ in every bit that matters: a torn read would show.
  const int32_t code = static_cast<int32_t>(0x80000001u);
  for (int round = 0; round < 200; ++round) {
    auto listener = std::make_shared<InstallReferrerWrapper::Listener>();
    std::atomic<bool> go{false};
    std::thread java([&] {
      while (!go) {
      }
      listener->Invoke("onInstallReferrerSetupFinished", {code});
    });
    go = true;
    for (;;) {
      bool done = listener->Done();
      std::optional<int32_t> seen = listener->ResponseCode();
      if (seen) {
        ASSERT_EQ(*seen, code);
      }
      if (done) {
        ASSERT_TRUE(listener->ResponseCode());
        break;
      }
    }
    java.join();
  }
}

TEST(InstallReferrerWrapper, OnTheDesktopConstructionFailsAndNoResultEverComes) {
  LogCapture log;
  InstallReferrerWrapper wrapper;
  // Expected on a desktop: the same line, as information (a phone's failure is an error, below).
  const std::string line = std::string("InstallReferrerWrapper init exception: ") + platform::DesktopJavaBridge::kMessage;
  EXPECT_EQ(log.Count(LogLevel::Info, line), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, line), 0);
  log.Clear();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(wrapper.TryGetResult());
  EXPECT_TRUE(log.Entries().empty());
}

TEST(InstallReferrerWrapper, AMissingClientClassIsAnInitException) {
  FakePhone phone;
  JavaWorldScope scope(phone.shared());
  phone.world().FailAt(std::string(FakePhone::kClientClass) + ".<class>",
                       "java.lang.ClassNotFoundException: com.android.installreferrer.api.InstallReferrerClient");
  LogCapture log;
  InstallReferrerWrapper wrapper;
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "InstallReferrerWrapper init exception: java.lang.ClassNotFoundException: "
                      "com.android.installreferrer.api.InstallReferrerClient"),
            1);
  EXPECT_EQ(phone.StartConnectionCalls(), 0);
  phone.FinishSetup(0);
  EXPECT_FALSE(wrapper.TryGetResult());
}
