/*
 * Loads deployment settings from a settings.json in a temporary folder, with environment variables
 * laid over it, and checks both the resulting values and the exact errors logged. Each test writes
 * the file or sets the variables, starts a LogCapture where messages matter, and calls LoadFrom. A
 * bad value costs as little as possible: a wrong type or a refused authority file leaves the other
 * settings loaded, while a refused API key takes the host with it. Environment variables are
 * process-wide, so the fixture clears them before and after each test.
 */
#include "platform/net/DeploymentSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/JsonNesting.h"
#include "platform/core/Log.h"

using platform::DeploymentSettings;
using platform::LogCapture;
using platform::LogLevel;

namespace {

class DeploymentSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable array and not a string
    // literal.
    char pattern[] = "/tmp/bamboo-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Variables inherited from the shell would win over the file and change the results.
    for (const char* v : {"BAMBOO_ANALYTICS_HOST", "BAMBOO_ANALYTICS_API_KEY", "BAMBOO_ANALYTICS_CA_FILE"}) unsetenv(v);
  }
  void TearDown() override {
    for (const char* v : {"BAMBOO_ANALYTICS_HOST", "BAMBOO_ANALYTICS_API_KEY", "BAMBOO_ANALYTICS_CA_FILE"}) unsetenv(v);
    std::filesystem::remove_all(dir_);
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before
  // LoadFrom reads it.
  void WriteFile(const std::string& text) { std::ofstream(dir_ + "/settings.json") << text; }
  std::string dir_;
};

TEST_F(DeploymentSettingsTest, NothingConfiguredLeavesAllEmpty) {
  LogCapture log;
  DeploymentSettings s = DeploymentSettings::LoadFrom(dir_);
  EXPECT_EQ(s.analyticsHost, "");
  EXPECT_EQ(s.analyticsApiKey, "");
  EXPECT_EQ(s.caFile, "");
  // Having no settings file at all is a normal state and logs nothing.
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DeploymentSettingsTest, FileAndEnvironmentEnvironmentWinsPerMember) {
  const std::string fileCa = dir_ + "/f-ca.pem", envCa = dir_ + "/e-ca.pem";
  std::ofstream(fileCa) << "-----BEGIN CERTIFICATE-----\n";
  std::ofstream(envCa) << "-----BEGIN CERTIFICATE-----\n";
  WriteFile(R"({"analytics": {"host": "a.example:8443", "apiKey": "file-key", "caFile": ")" + fileCa + R"("}})");
  // Only the key is set here, so the host and the authority file must still come from the file:
  // precedence is decided per member.
  setenv("BAMBOO_ANALYTICS_API_KEY", "env-key", 1);
  DeploymentSettings s = DeploymentSettings::LoadFrom(dir_);
  EXPECT_EQ(s.analyticsHost, "a.example:8443");
  EXPECT_EQ(s.analyticsApiKey, "env-key");
  EXPECT_EQ(s.caFile, fileCa);
  setenv("BAMBOO_ANALYTICS_HOST", "127.0.0.1:4443", 1);
  setenv("BAMBOO_ANALYTICS_CA_FILE", envCa.c_str(), 1);
  s = DeploymentSettings::LoadFrom(dir_);
  EXPECT_EQ(s.analyticsHost, "127.0.0.1:4443");
  EXPECT_EQ(s.caFile, envCa);
}

TEST_F(DeploymentSettingsTest, BadFileIsReportedWithFileAndPointerAndTheRestLoads) {
  WriteFile(R"({"analytics": {"host": 12, "apiKey": "k"}})");
  LogCapture log;
  DeploymentSettings s = DeploymentSettings::LoadFrom(dir_);
  EXPECT_EQ(s.analyticsHost, "");
  EXPECT_EQ(s.analyticsApiKey, "k");
  // The message names the member by its JSON pointer, and the neighbouring apiKey is still taken.
  EXPECT_EQ(log.Count(LogLevel::Error, dir_ + "/settings.json: /analytics/host: expected a string"), 1);

  WriteFile("{not json");
  log.Clear();
  s = DeploymentSettings::LoadFrom(dir_);
  EXPECT_EQ(log.Count(LogLevel::Error, dir_ + "/settings.json: not valid JSON"), 1);

  // Deeply nested (within the file's size limit): refused before it is parsed.
  WriteFile(R"({"analytics": {"host": "h", "x": )" + std::string(30000, '[') + std::string(30000, ']') + "}}");
  log.Clear();
  s = DeploymentSettings::LoadFrom(dir_);
  std::string pointer = "/analytics/x";
  // The root object is level 1, the analytics object level 2 and the outermost array, at
  // /analytics/x, level 3. With the limit at 512 the loop adds 510 steps, which leads to level
  // 513, the first one too deep.
  for (int i = 2; i < platform::kMaxJsonDepth; ++i) pointer += "/0";
  EXPECT_EQ(log.Count(LogLevel::Error, dir_ + "/settings.json: " + pointer + ": nested deeper than 512 levels"), 1);
  // Unlike a wrong type, too deep a nesting discards the whole file, including the valid host
  // before it.
  EXPECT_EQ(s.analyticsHost, "");
}

// A parsed document keeps only the last of a repeated key: a second host would pass unseen.
TEST_F(DeploymentSettingsTest, AKeyGivenTwiceIsRefusedNamingItAndTheRestLoads) {
  struct Case {
    std::string text;
    std::vector<std::string> errors;  // after "<file>: "
    std::string host, apiKey;
  };
  const std::string twice = ": the key is given more than once; none of its values is used";
  // The effect depends on where the repeat sits. A repeated host loses only the host; a repeated
  // analytics object loses everything inside it; a repeat under x, which is no setting, is still
  // reported but costs nothing.
  const Case cases[] = {
      {R"({"analytics": {"host": "a.example", "apiKey": "k", "host": "b.example"}})", {"/analytics/host" + twice}, "",
       "k"},
      {R"({"analytics": {"host": "a.example"}, "analytics": {"host": "b.example", "apiKey": "k"}})",
       {"/analytics" + twice}, "", ""},
      {R"({"analytics": {"host": "a.example", "apiKey": "k"}, "x": [{"a": 1}, {"b": 1, "b": 2}]})",
       {"/x/1/b" + twice}, "a.example", "k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile(c.text);
    LogCapture log;
    const DeploymentSettings s = DeploymentSettings::LoadFrom(dir_);
    std::vector<std::string> errors;
    for (const auto& e : log.Entries())
      if (e.level == LogLevel::Error) errors.push_back(e.text);
    std::vector<std::string> expected;
    for (const std::string& e : c.errors) expected.push_back(dir_ + "/settings.json: " + e);
    // Comparing the whole list also rules out extra errors, such as a second report for the same
    // key.
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(s.analyticsHost, c.host);
    EXPECT_EQ(s.analyticsApiKey, c.apiKey);
  }
}

TEST_F(DeploymentSettingsTest, AHostWithSchemeOrPathIsRefusedAndNotUsed) {
  // 308 characters of otherwise valid letters, so only the length can be the reason for refusing
  // it.
  const std::string longName = std::string(300, 'a') + ".example";
  for (const std::string& bad : {std::string("https://a.example"), std::string("a.example/x"), std::string("a.example:0"),
                                std::string("a.example:99999"), std::string("u@a.example"), std::string(":443"),
                                std::string("a.example\r\nX-Injected: 1"), std::string("a.example\n"), longName}) {
    setenv("BAMBOO_ANALYTICS_HOST", bad.c_str(), 1);
    LogCapture log;
    const DeploymentSettings s = DeploymentSettings::LoadFrom(dir_);
    EXPECT_EQ(s.analyticsHost, "") << bad;
    // The flag tells a host that was refused from one that was never configured, as both leave the
    // host empty.
    EXPECT_TRUE(s.analyticsRefused) << bad;
    EXPECT_EQ(log.CountContaining(LogLevel::Error, "BAMBOO_ANALYTICS_HOST: expected host or host:port"), 1) << bad;
    // Some of the bad values hold line breaks; printed raw, they would split one log entry into
    // several lines.
    for (const auto& e : log.Entries()) EXPECT_EQ(e.text.find_first_of("\r\n"), std::string::npos) << e.text;
  }
  // Ports 1 and 65535 are the ends of the accepted range; 0 and 99999 were refused above.
  for (const char* good : {"a.example", "127.0.0.1:1", "analytics-1.example.org:65535"}) {
    EXPECT_TRUE(platform::IsValidHostSetting(good)) << good;
  }
}

TEST_F(DeploymentSettingsTest, TheKeyIsNeverLogged) {
  // The host is bad on purpose: it forces an error to be logged, without which the loop below
  // would have nothing to check.
  WriteFile(R"({"analytics": {"host": "bad/host", "apiKey": "secret-key-123"}})");
  LogCapture log;
  DeploymentSettings::LoadFrom(dir_);
  ASSERT_FALSE(log.Entries().empty());
  for (const auto& e : log.Entries()) EXPECT_EQ(e.text.find("secret-key-123"), std::string::npos) << e.text;
}

// A key travels as a header value: a line break, a NUL, a blank, a byte outside printable ASCII or
// an endless length is refused at load, never printed, and the host goes with it so that nothing
// is sent at all. From the environment and from the file alike.
TEST_F(DeploymentSettingsTest, AKeyThatIsNoHeaderValueIsRefusedUnprintedAndNothingIsSent) {
  struct Case {
    const char* name;
    std::string key;   // from the environment, or
    std::string file;  // the settings file's apiKey member as JSON text
    const char* why;
    const char* source;
  };
  // Each bad key begins with this text, so one search of the log finds a leak in any of the cases.
  const std::string secret = "s3cr3t-key";
  // The NUL case has to come from the file, because an environment variable ends at its first NUL;
  // in JSON the escape is decoded into a real one. The overlong key is 10 + 300 = 310 characters,
  // over the limit of 256.
  const Case cases[] = {
      {"CR LF", secret + "\r\nX-Injected: 1", "", "it holds a control character", "BAMBOO_ANALYTICS_API_KEY"},
      {"LF", secret + "\n", "", "it holds a control character", "BAMBOO_ANALYTICS_API_KEY"},
      {"tab", secret + "\tx", "", "it holds a control character", "BAMBOO_ANALYTICS_API_KEY"},
      {"blank", secret + " x", "", "it holds a blank or a character outside printable ASCII", "BAMBOO_ANALYTICS_API_KEY"},
      {"not ASCII", secret + "\xc3\xa9", "", "it holds a blank or a character outside printable ASCII",
       "BAMBOO_ANALYTICS_API_KEY"},
      {"overlong", secret + std::string(300, 'k'), "", "longer than 256 characters", "BAMBOO_ANALYTICS_API_KEY"},
      {"NUL in the file", "", "\"" + secret + "\\u0000tail\"", "it holds a control character", "/analytics/apiKey"},
      {"CR LF in the file", "", "\"" + secret + "\\r\\nX-Injected: 1\"", "it holds a control character",
       "/analytics/apiKey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For the environment cases the file holds a valid key, which must not be used as a fallback
    // when the one from the environment is refused.
    WriteFile(R"({"analytics": {"host": "a.example", "apiKey": )" + (c.file.empty() ? std::string("\"unused\"") : c.file) +
              "}}");
    if (!c.key.empty()) setenv("BAMBOO_ANALYTICS_API_KEY", c.key.c_str(), 1);
    LogCapture log;
    const DeploymentSettings s = DeploymentSettings::LoadFrom(dir_);
    // Left set, the variable would override the file's key in the cases that test the file.
    unsetenv("BAMBOO_ANALYTICS_API_KEY");
    EXPECT_EQ(s.analyticsApiKey, "");
    EXPECT_EQ(s.analyticsHost, "");
    EXPECT_TRUE(s.analyticsRefused);
    EXPECT_EQ(log.CountContaining(LogLevel::Error, std::string("the API key is refused (not printed): ") + c.why +
                                                       "; analytics events are not sent"),
              1);
    // The error has to say where the key came from, since its value is not shown: the variable's
    // name or the member's JSON pointer.
    EXPECT_EQ(log.CountContaining(LogLevel::Error, c.source), 1);
    for (const auto& e : log.Entries()) EXPECT_EQ(e.text.find(secret), std::string::npos) << e.text;
  }
  // The same key without the fault is taken as it is.
  setenv("BAMBOO_ANALYTICS_API_KEY", secret.c_str(), 1);
  // The file still holds the bad key of the last case. The good one from the environment replaces
  // it, so the file's key neither causes a refusal nor costs the host.
  const DeploymentSettings good = DeploymentSettings::LoadFrom(dir_);
  EXPECT_EQ(good.analyticsApiKey, secret);
  EXPECT_EQ(good.analyticsHost, "a.example");
  EXPECT_FALSE(good.analyticsRefused);
}

// An authority file that is a folder, a device, a FIFO or far too big is refused at load (once
// handed to the TLS library, a FIFO hangs the exit); the rest of the settings still load.
TEST_F(DeploymentSettingsTest, ACaFileThatIsNotARegularFileOfASaneSizeIsRefused) {
  const std::string fifo = dir_ + "/ca.fifo", big = dir_ + "/big.pem";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(big).close();
  // 5 << 20 is 5242880 bytes, above the limit of 4194304. truncate only sets the length.
  ASSERT_EQ(truncate(big.c_str(), 5 << 20), 0);  // sparse: costs no disk
  struct Case {
    std::string file;
    const char* why;
  };
  // The folder, the device and the FIFO share one reason, while a missing file reports the
  // system's own error text.
  for (const Case& c : {Case{dir_, "not a regular file"}, Case{"/dev/zero", "not a regular file"},
                        Case{fifo, "not a regular file"}, Case{big, "larger than 4194304 bytes"},
                        Case{dir_ + "/none.pem", "No such file or directory"}}) {
    SCOPED_TRACE(c.file);
    setenv("BAMBOO_ANALYTICS_HOST", "a.example", 1);
    setenv("BAMBOO_ANALYTICS_CA_FILE", c.file.c_str(), 1);
    LogCapture log;
    const DeploymentSettings s = DeploymentSettings::LoadFrom(dir_);
    EXPECT_EQ(s.caFile, "");
    EXPECT_EQ(s.analyticsHost, "a.example");
    EXPECT_EQ(log.Count(LogLevel::Error, "BAMBOO_ANALYTICS_CA_FILE: certificate authority file \"" + c.file +
                                             "\" refused: " + c.why),
              1);
  }
}

// The settings file itself: a FIFO is not waited on, a huge file is not read.
TEST_F(DeploymentSettingsTest, ASettingsFileThatIsNotARegularFileOfASaneSizeIsRefused) {
  const std::string file = dir_ + "/settings.json";
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here, so
  // a plain open would hang the test.
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  LogCapture log;
  DeploymentSettings::LoadFrom(dir_);
  EXPECT_EQ(log.Count(LogLevel::Error, file + ": cannot be read: not a regular file"), 1);
  // The FIFO must go first: opening it for writing would wait for a reader instead of creating a
  // regular file.
  std::filesystem::remove(file);
  std::ofstream(file).close();
  // 1 << 20 is 1048576 bytes, well over the limit of 65536.
  ASSERT_EQ(truncate(file.c_str(), 1 << 20), 0);
  log.Clear();
  DeploymentSettings::LoadFrom(dir_);
  EXPECT_EQ(log.Count(LogLevel::Error, file + ": cannot be read: larger than 65536 bytes"), 1);
}

TEST(ConfigDir, FollowsXdgConfigHome) {
  const char* old = getenv("XDG_CONFIG_HOME");
  // Copied because the setenv calls below may invalidate the pointer getenv returned.
  std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", "/x/cfg", 1);
  EXPECT_EQ(platform::ConfigDir(), "/x/cfg/bamboo-duel");
  // An empty variable counts as unset, so the path falls back to .config under the home folder.
  setenv("XDG_CONFIG_HOME", "", 1);
  EXPECT_EQ(platform::ConfigDir(), std::string(getenv("HOME")) + "/.config/bamboo-duel");
  // Restores the difference between unset and empty, so later tests in this process see the
  // environment as it was.
  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
