#include "platform/net/DeploymentSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

using platform::DeploymentSettings;
using platform::LogCapture;
using platform::LogLevel;

namespace {

class DeploymentSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/bamboo-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    for (const char* v : {"BAMBOO_ANALYTICS_HOST", "BAMBOO_ANALYTICS_API_KEY", "BAMBOO_ANALYTICS_CA_FILE"}) unsetenv(v);
  }
  void TearDown() override {
    for (const char* v : {"BAMBOO_ANALYTICS_HOST", "BAMBOO_ANALYTICS_API_KEY", "BAMBOO_ANALYTICS_CA_FILE"}) unsetenv(v);
    std::filesystem::remove_all(dir_);
  }
  void WriteFile(const std::string& text) { std::ofstream(dir_ + "/settings.json") << text; }
  std::string dir_;
};

TEST_F(DeploymentSettingsTest, NothingConfiguredLeavesAllEmpty) {
  LogCapture log;
  DeploymentSettings s = DeploymentSettings::LoadFrom(dir_);
  EXPECT_EQ(s.analyticsHost, "");
  EXPECT_EQ(s.analyticsApiKey, "");
  EXPECT_EQ(s.caFile, "");
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DeploymentSettingsTest, FileAndEnvironmentEnvironmentWinsPerMember) {
  WriteFile(R"({"analytics": {"host": "a.example:8443", "apiKey": "file-key", "caFile": "/f/ca.pem"}})");
  setenv("BAMBOO_ANALYTICS_API_KEY", "env-key", 1);
  DeploymentSettings s = DeploymentSettings::LoadFrom(dir_);
  EXPECT_EQ(s.analyticsHost, "a.example:8443");
  EXPECT_EQ(s.analyticsApiKey, "env-key");
  EXPECT_EQ(s.caFile, "/f/ca.pem");
  setenv("BAMBOO_ANALYTICS_HOST", "127.0.0.1:4443", 1);
  setenv("BAMBOO_ANALYTICS_CA_FILE", "/e/ca.pem", 1);
  s = DeploymentSettings::LoadFrom(dir_);
  EXPECT_EQ(s.analyticsHost, "127.0.0.1:4443");
  EXPECT_EQ(s.caFile, "/e/ca.pem");
}

TEST_F(DeploymentSettingsTest, BadFileIsReportedWithFileAndPointerAndTheRestLoads) {
  WriteFile(R"({"analytics": {"host": 12, "apiKey": "k"}})");
  LogCapture log;
  DeploymentSettings s = DeploymentSettings::LoadFrom(dir_);
  EXPECT_EQ(s.analyticsHost, "");
  EXPECT_EQ(s.analyticsApiKey, "k");
  EXPECT_EQ(log.Count(LogLevel::Error, dir_ + "/settings.json: /analytics/host: expected a string"), 1);

  WriteFile("{not json");
  log.Clear();
  s = DeploymentSettings::LoadFrom(dir_);
  EXPECT_EQ(log.Count(LogLevel::Error, dir_ + "/settings.json: not valid JSON"), 1);
}

TEST_F(DeploymentSettingsTest, AHostWithSchemeOrPathIsRefusedAndNotUsed) {
  for (const char* bad : {"https://a.example", "a.example/x", "a.example:0", "a.example:99999", "u@a.example", ":443"}) {
    setenv("BAMBOO_ANALYTICS_HOST", bad, 1);
    LogCapture log;
    EXPECT_EQ(DeploymentSettings::LoadFrom(dir_).analyticsHost, "") << bad;
    EXPECT_EQ(log.CountContaining(LogLevel::Error, "BAMBOO_ANALYTICS_HOST: expected host or host:port"), 1) << bad;
  }
  for (const char* good : {"a.example", "127.0.0.1:1", "analytics-1.example.org:65535"}) {
    EXPECT_TRUE(platform::IsValidHostSetting(good)) << good;
  }
}

TEST_F(DeploymentSettingsTest, TheKeyIsNeverLogged) {
  WriteFile(R"({"analytics": {"host": "bad/host", "apiKey": "secret-key-123"}})");
  LogCapture log;
  DeploymentSettings::LoadFrom(dir_);
  ASSERT_FALSE(log.Entries().empty());
  for (const auto& e : log.Entries()) EXPECT_EQ(e.text.find("secret-key-123"), std::string::npos) << e.text;
}

TEST(ConfigDir, FollowsXdgConfigHome) {
  const char* old = getenv("XDG_CONFIG_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", "/x/cfg", 1);
  EXPECT_EQ(platform::ConfigDir(), "/x/cfg/bamboo-duel");
  setenv("XDG_CONFIG_HOME", "", 1);
  EXPECT_EQ(platform::ConfigDir(), std::string(getenv("HOME")) + "/.config/bamboo-duel");
  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
