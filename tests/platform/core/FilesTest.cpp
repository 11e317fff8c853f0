#include "platform/core/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

class WriteFileDurablyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("bamboo-files-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
};

// A write replaces the whole file, leaves no temporary file, and gives the bits asked for.
TEST_F(WriteFileDurablyTest, ReplacesTheWholeFile) {
  const fs::path file = dir_ / "prefs.json";
  std::ofstream(file) << "an older and much longer text than the new one";
  std::string why;
  ASSERT_TRUE(WriteFileDurably(file, "new", why, 0600)) << why;
  EXPECT_EQ(Read(file), "new");
  EXPECT_FALSE(fs::exists(DurableTempFile(file)));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Each way a write can fail leaves what was there as it was and names the step and the path.
TEST_F(WriteFileDurablyTest, AFailedWriteLeavesTheOldFileAndSaysWhy) {
  const fs::path file = dir_ / "run.rec";
  std::ofstream(file) << "old";
  struct Case {
    const char* what;
    fs::path target;
    std::string why;
  };
  // The temporary name taken by a folder: the new text cannot even be started.
  fs::create_directory(DurableTempFile(file));
  const fs::path folder = dir_ / "shots";
  fs::create_directory(folder);
  const Case cases[] = {
      {"temporary file cannot be made", file, "cannot create " + DurableTempFile(file).string() + ": Is a directory"},
      {"the target is a folder", folder, "cannot replace " + folder.string() + ": Is a directory"},
      {"the folder is missing", dir_ / "gone" / "x.png",
       "cannot create " + DurableTempFile(dir_ / "gone" / "x.png").string() + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(WriteFileDurably(c.target, "new", why)) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
  }
  EXPECT_EQ(Read(file), "old");
  EXPECT_TRUE(fs::is_directory(folder));
}

// A device named as the output is written in place (it cannot be renamed over), and a full one
// is an error rather than a file taken for written.
TEST(WriteFileDurablyDevice, ADeviceIsWrittenInPlaceAndAFullOneFails) {
  std::string why;
  EXPECT_TRUE(WriteFileDurably("/dev/null", "bytes", why)) << why;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));  // still the device, not a file renamed over it
  EXPECT_FALSE(WriteFileDurably("/dev/full", "bytes", why));
  EXPECT_EQ(why, "cannot write /dev/full: No space left on device");
  EXPECT_FALSE(fs::exists(DurableTempFile("/dev/full")));  // written in place: no temporary file beside it
}

}  // namespace
}  // namespace platform
