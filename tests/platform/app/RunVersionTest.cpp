/*
 * Checks the strings that tie a record to the build and the assets it was made with. BuildVersion
 * is checked for its prefix and for giving the same answer twice. DataVersion is run on a
 * temporary folder that is changed step by step, each result being compared with a base version,
 * and then on the shipped assets.
 */
#include "platform/app/RunVersion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(RunVersion, TheBuildNamesTheProjectVersion) {
  // Expects a project version that starts with "0."; moving to 1.0 means changing this line.
  EXPECT_EQ(BuildVersion().rfind("0.", 0), 0u) << BuildVersion();
  EXPECT_EQ(BuildVersion(), BuildVersion());
}

TEST(RunVersion, DataVersionFollowsEveryFilesNameAndBytes) {
  const fs::path root = fs::temp_directory_path() / ("bamboo-data-version-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, since the first check needs
  // the folder to be missing.
  fs::remove_all(root);
  const auto write = [&](const char* name, const std::string& text) {
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name, std::ios::binary | std::ios::trunc) << text;
  };
  const std::string missing = DataVersion(root);
  EXPECT_EQ(missing.size(), 16u);
  fs::create_directories(root);
  EXPECT_EQ(DataVersion(root), missing);  // a missing folder is an empty one

  write("Levels/Level0.json", "xy");
  write("Scene.json", "");
  const std::string base = DataVersion(root);
  // Scene.json is empty at this point, so the difference comes from Level0.json and the file
  // names.
  EXPECT_NE(base, missing);
  EXPECT_EQ(DataVersion(root), base);

  write("Levels/Level0.json", "xz");
  EXPECT_NE(DataVersion(root), base);
  write("Levels/Level0.json", "x");
  write("Scene.json", "y");  // the same bytes in total, split otherwise
  EXPECT_NE(DataVersion(root), base);
  write("Levels/Level0.json", "xy");
  write("Scene.json", "");
  // Rewriting the first contents brings the first version back, so the time of writing plays no
  // part.
  EXPECT_EQ(DataVersion(root), base);
  fs::rename(root / "Scene.json", root / "Scene2.json");
  // Only the name changed, not a byte of content.
  EXPECT_NE(DataVersion(root), base);
  fs::remove_all(root);
}

TEST(RunVersion, TheShippedAssetsHaveOneVersion) {
  EXPECT_EQ(DataVersion(BAMBOO_ASSET_ROOT), DataVersion(BAMBOO_ASSET_ROOT));
  // A missing folder has the version of an empty one, so this also shows that the asset folder was
  // found and is not empty.
  EXPECT_NE(DataVersion(BAMBOO_ASSET_ROOT), DataVersion(fs::path(BAMBOO_ASSET_ROOT) / "no-such-folder"));
}

}  // namespace
}  // namespace platform
