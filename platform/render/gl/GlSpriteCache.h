#pragma once
#include "platform/render/gl/GlApi.h"

#include <filesystem>
#include <string>
#include <unordered_map>

namespace platform::gl {

// UI sprites as GL textures, loaded once per asset path from "<root>/<path>.png" (RGBA, rows
// flipped so texture coordinate (0, 0) is the picture's bottom-left). A path CheckAssetPath
// refuses, a link leading out of the root, anything but a regular file of a sane size, or a file
// that cannot be decoded is logged once, naming the file and the reason, and gives no texture
// from then on.
class SpriteCache {
 public:
  struct Sprite {
    GLuint texture = 0;  // 0: none
    int width = 0, height = 0;
  };

  explicit SpriteCache(std::filesystem::path root) : root_(std::move(root)) {}
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  const Sprite& Get(const std::string& path);
  // A 1×1 white texture, for images without a sprite.
  GLuint White();

 private:
  std::filesystem::path root_;
  std::unordered_map<std::string, Sprite> sprites_;
  GLuint white_ = 0;
};

}  // namespace platform::gl
