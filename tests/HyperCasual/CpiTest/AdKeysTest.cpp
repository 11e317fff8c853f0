/*
 * Checks how an ad key provider is picked from a list of named factories, and that the analytics
 * reporters can be created by type name. Instantiate without an argument reads the program's own
 * list, which a ScopedProviders object replaces during its lifetime; with an argument it reads the
 * list it is given.
 */
#include "HyperCasual/CpiTest/Scripts/AdKeys.h"

#include <gtest/gtest.h>

#include "HyperCasual/CpiTest/Scripts/AdKeysCpiTest.h"
#include "platform/core/Log.h"

using Morup::AdKeys;
using Morup::AdKeysCpiTest;
using platform::LogCapture;
using platform::LogLevel;

namespace {
struct ShippingKeys : AdKeys {
  // Overrides just this one id, so its value shows which provider a test got.
  std::optional<std::string> MaxInterstitialAdUnitId() const override { return "ca-app-pub-1/2"; }
};
}  // namespace

TEST(AdKeys, InstantiateFindsTheTestProviderInThisBuild) {
  LogCapture log;
  auto a = AdKeys::Instantiate();
  auto b = AdKeys::Instantiate();
  ASSERT_NE(dynamic_cast<AdKeysCpiTest*>(a.get()), nullptr);
  // Both objects are still alive here, so equal addresses could only mean a shared instance.
  EXPECT_NE(a.get(), b.get());  // a new one on every call
  EXPECT_EQ(a->MaxInterstitialAdUnitId(), std::optional<std::string>(""));
  EXPECT_EQ(a->MaxRewardedAdUnitId(), std::optional<std::string>(""));
  EXPECT_EQ(a->MaxBannerAdUnitId(), std::optional<std::string>(""));
  EXPECT_TRUE(log.Entries().empty());
  // An ASSERT, because the next line indexes element 0.
  ASSERT_EQ(AdKeys::Providers().size(), 1u);
  EXPECT_EQ(AdKeys::Providers()[0].name, "AdKeysCpiTest");
}

TEST(AdKeys, TheFirstRegisteredProviderWins) {
  // Order decides: ShippingKeys comes first, so its id is expected although AdKeysCpiTest is also
  // listed.
  std::vector<AdKeys::Provider> list = {{"ShippingKeys", [] { return std::make_unique<ShippingKeys>(); }},
                                        {"AdKeysCpiTest", [] { return std::make_unique<AdKeysCpiTest>(); }}};
  EXPECT_EQ(AdKeys::Instantiate(list)->MaxInterstitialAdUnitId(), std::optional<std::string>("ca-app-pub-1/2"));
}

TEST(AdKeys, ScopedProvidersStandInForTheProgramsListWhileAlive) {
  {
    AdKeys::ScopedProviders shipping({{"ShippingKeys", [] { return std::make_unique<ShippingKeys>(); }}});
    EXPECT_EQ(AdKeys::Instantiate()->MaxInterstitialAdUnitId(), std::optional<std::string>("ca-app-pub-1/2"));
  }
  // The inner block has ended, so the program's own list must be back in force.
  EXPECT_NE(dynamic_cast<AdKeysCpiTest*>(AdKeys::Instantiate().get()), nullptr);
}

TEST(AdKeys, NoDerivedProviderLogsAndGivesThePlainOne) {
  LogCapture log;
  // An explicit empty list, which differs from passing no argument.
  auto keys = AdKeys::Instantiate({});
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->MaxInterstitialAdUnitId(), std::nullopt);
  EXPECT_EQ(keys->MaxRewardedAdUnitId(), std::nullopt);
  EXPECT_EQ(keys->MaxBannerAdUnitId(), std::nullopt);
  EXPECT_EQ(log.Count(LogLevel::Error, "AdKeys の派生クラスが見当たりません。"), 1);
}

#include "HyperCasual/CpiTest/Scripts/CpiTestKit.h"
#include "HyperCasual/CpiTest/Scripts/RegisterAnalytics.h"
#include "HyperCasual/CpiTest/Web/Scripts/WebglCpiTestKit.h"
#include "platform/assets/ComponentRegistry.h"

TEST(RegisterAnalyticsComponents, MakesBothReportersByTypeName) {
  RegisterAnalyticsComponents();
  auto kit = platform::ComponentRegistry::Create("CpiTestKit");
  auto webgl = platform::ComponentRegistry::Create("WebglCpiTestKit");
  // dynamic_cast of a null pointer gives null, so a type name that yields no component fails here
  // too.
  EXPECT_NE(dynamic_cast<Morup::HyperCasual::CpiTestKit*>(kit.get()), nullptr);
  EXPECT_NE(dynamic_cast<Morup::HyperCasual::WebglCpiTestKit*>(webgl.get()), nullptr);
}
