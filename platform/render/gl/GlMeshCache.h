#pragma once
#include "platform/render/gl/GlApi.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace platform {
class Mesh;
}

namespace platform::gl {

// GPU copies of meshes, flat-shaded: triangles are unshared so every face carries its own
// normal, (p2 − p1) × (p3 − p1) in the mesh's space. Rebuilt when the mesh's version changes;
// entries of freed meshes are dropped by Collect().
class MeshCache {
 public:
  struct Entry {
    std::weak_ptr<const Mesh> mesh;
    uint32_t version = 0;
    GLuint vao = 0, vbo = 0;
    GLsizei vertexCount = 0;
  };

  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // The entry to draw `mesh` with, uploading it if needed.
  const Entry& Get(const std::shared_ptr<const Mesh>& mesh);
  // Frees the entries of meshes that no longer exist.
  void Collect();
  size_t Size() const { return entries_.size(); }

 private:
  static void Upload(Entry& e, const Mesh& mesh);
  static void Free(Entry& e);

  std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace platform::gl
