// What the sprite cache refuses to read. None of these cases reaches GL, so no context is needed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/render/gl/GlSpriteCache.h"

namespace platform::gl {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
  fs::path path = fs::temp_directory_path() / ("sprite-cache-" + std::to_string(::getpid()));
  TempFolder() { fs::create_directories(path / "root" / "UI"); }
  ~TempFolder() { fs::remove_all(path); }
};

TEST(SpriteCache, RefusesWhatIsNoPictureFileInsideTheRootAndLogsWhy) {
  TempFolder tmp;
  const fs::path root = tmp.path / "root";
  std::ofstream(tmp.path / "Outside.png") << "not read";
  fs::create_symlink(tmp.path / "Outside.png", root / "UI" / "Escape.png");
  ASSERT_EQ(::mkfifo((root / "UI" / "Pipe.png").c_str(), 0600), 0);  // a read would wait for ever
  fs::create_directories(root / "UI" / "Folder.png");
  std::ofstream(root / "UI" / "Garbage.png") << "no PNG at all";

  const struct {
    const char* path;
    const char* reason;
  } cases[] = {
      {"UI/Escape", "outside the asset root"},
      {"UI/Pipe", "not a regular file"},
      {"UI/Folder", "not a regular file"},
      {"UI/Missing", "cannot be read"},
      {"UI/Garbage", "unknown image type"},
  };
  SpriteCache cache(root);
  for (const auto& c : cases) {
    LogCapture log;
    const SpriteCache::Sprite& s = cache.Get(c.path);
    EXPECT_EQ(s.texture, 0u) << c.path;
    EXPECT_EQ(s.width, 0) << c.path;
    EXPECT_EQ(log.CountContaining(LogLevel::Error, c.reason), 1) << c.path;
    // Refused once, remembered: a second look-up logs nothing more.
    cache.Get(c.path);
    EXPECT_EQ(log.Entries().size(), 1u) << c.path;
  }
}

}  // namespace
}  // namespace platform::gl
