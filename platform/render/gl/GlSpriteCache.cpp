#include "platform/render/gl/GlSpriteCache.h"

#include <stb_image.h>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace platform::gl {
namespace {

// A UI picture is a few hundred kilobytes at most; anything far larger is not one.
constexpr size_t kMaxSpriteBytes = 16u << 20;

GLuint MakeTexture(int w, int h, const unsigned char* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

SpriteCache::~SpriteCache() {
  for (auto& [path, s] : sprites_)
    if (s.texture) glDeleteTextures(1, &s.texture);
  if (white_) glDeleteTextures(1, &white_);
}

GLuint SpriteCache::White() {
  if (!white_) {
    const unsigned char pixel[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, pixel);
  }
  return white_;
}

const SpriteCache::Sprite& SpriteCache::Get(const std::string& path) {
  auto [it, inserted] = sprites_.try_emplace(path);
  if (!inserted) return it->second;
  Sprite& s = it->second;
  const std::string name = path + ".png";
  if (std::string why = CheckAssetPath(path); !why.empty()) {
    Log::Error("UI sprite " + name + ": " + why);
    return s;
  }
  // Read like every asset: through its real path inside the root, a regular file of a sane size.
  std::filesystem::path real;
  std::string bytes, why;
  if (ResolveInsideRoot(root_, root_ / name, real, why)) ReadRegularFile(real, kMaxSpriteBytes, bytes, why);
  if (!why.empty()) {
    Log::Error("UI sprite " + name + ": " + why);
    return s;
  }
  stbi_set_flip_vertically_on_load_thread(1);
  int channels = 0;
  unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &s.width, &s.height, &channels, 4);
  // The flag is the thread's, not ours: leave it as other readers of PNG files expect it.
  stbi_set_flip_vertically_on_load_thread(0);
  if (!pixels) {
    Log::Error("UI sprite " + name + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot be read"));
    s.width = s.height = 0;
    return s;
  }
  s.texture = MakeTexture(s.width, s.height, pixels);
  stbi_image_free(pixels);
  return s;
}

}  // namespace platform::gl
