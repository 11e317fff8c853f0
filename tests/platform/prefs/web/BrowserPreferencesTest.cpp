// The preference store in the browser build: writes reach IndexedDB and come back after a
// "reload" (the in-memory file system dropped and filled again from IndexedDB), a clear included.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "WaitFor.h"
#include "platform/prefs/BrowserStorage.h"
#include "platform/prefs/Preferences.h"

using namespace platform;
using web_testing::WaitFor;

namespace {

// clang-format off
// What a reload does to the persistent folder: the memory copy goes, IndexedDB fills a new one.
EM_JS(void, test_reload_start, (), {
  Module['reloaded'] = 0;
  FS.unmount('/persistent');
  FS.mount(IDBFS, {}, '/persistent');
  FS.syncfs(true, function (err) { Module['reloaded'] = err ? -1 : 1; });
});
EM_JS(int, test_reload_state, (), { return Module['reloaded']; });
// clang-format on

void Reload() {
  test_reload_start();
  ASSERT_TRUE(WaitFor([] { return test_reload_state() != 0; }));
  ASSERT_EQ(test_reload_state(), 1);
}

void WaitPersisted() {
  ASSERT_TRUE(WaitFor([] { return !browser_storage::Pending(); }));
  ASSERT_EQ(browser_storage::LastError(), "");
}

class BrowserPreferences : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = DefaultDataDir();
    Preferences::Open(dir_);
    Preferences::DeleteAll();
    WaitPersisted();
  }
  std::filesystem::path dir_;
};

TEST_F(BrowserPreferences, DefaultDataDirIsInsideTheIndexedDbMount) {
  EXPECT_EQ(dir_, std::filesystem::path(browser_storage::kMountPoint) / "bamboo-duel");
}

TEST_F(BrowserPreferences, WritesSurviveAReload) {
  Preferences::SetInt("levelIndex", 7);
  Preferences::SetString("record", "{\"sessions\":3}");
  WaitPersisted();
  Reload();
  // The store reads the file IndexedDB gave back, not its memory.
  ASSERT_TRUE(std::filesystem::exists(dir_ / "prefs.json"));
  Preferences::Open(dir_);
  EXPECT_EQ(Preferences::GetInt("levelIndex", -1), 7);
  EXPECT_EQ(Preferences::GetString("record"), "{\"sessions\":3}");
}

TEST_F(BrowserPreferences, AClearSurvivesAReload) {
  Preferences::SetInt("levelIndex", 4);
  WaitPersisted();
  Reload();
  Preferences::Open(dir_);
  ASSERT_EQ(Preferences::GetInt("levelIndex", -1), 4);  // it was in IndexedDB before the clear
  Preferences::DeleteAll();
  WaitPersisted();
  Reload();
  Preferences::Open(dir_);
  EXPECT_FALSE(Preferences::HasKey("levelIndex"));
}

// Writes in quick succession, while a write-back is still running, all land: the last value
// is what comes back.
TEST_F(BrowserPreferences, WritesDuringAWriteBackAreNotLost) {
  for (int i = 1; i <= 20; ++i) Preferences::SetInt("levelIndex", i);
  EXPECT_TRUE(browser_storage::Pending());
  WaitPersisted();
  Reload();
  Preferences::Open(dir_);
  EXPECT_EQ(Preferences::GetInt("levelIndex", -1), 20);
}

// Without a durable write nothing reaches IndexedDB: a file the store never wrote is gone after
// a reload, so the test above really sees the write-back.
TEST_F(BrowserPreferences, OnlyWrittenBackFilesSurvive) {
  std::ofstream(dir_ / "scratch.txt") << "not written back";
  Reload();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "scratch.txt"));
}

}  // namespace
