/*
 * Keeps a GPU vertex buffer and vertex array for each mesh drawn. Get uploads a mesh at first use
 * and again when its version changes, while Collect frees the entries whose mesh is gone. Entries
 * refer to meshes weakly, so the cache keeps none alive. Uploading and freeing call GL, the
 * destructor included, so the context must be current for them.
 */
#include "platform/render/gl/GlMeshCache.h"

#include <vector>

#include "platform/geometry/Mesh.h"

namespace platform::gl {

MeshCache::~MeshCache() {
  for (auto& [key, e] : entries_) Free(e);
}

void MeshCache::Free(Entry& e) {
  if (e.vbo) glDeleteBuffers(1, &e.vbo);
  if (e.vao) glDeleteVertexArrays(1, &e.vao);
  // Zeroed names make a second Free harmless.
  e.vbo = e.vao = 0;
}

void MeshCache::Upload(Entry& e, const Mesh& mesh) {
  const auto& v = mesh.Vertices();
  const auto& t = mesh.Triangles();
  std::vector<float> data;
  // Each index becomes a vertex of six floats, position then normal: 6 indices need 36.
  data.reserve(t.size() * 6);
  const auto n = static_cast<int64_t>(v.size());
  // The bound also drops an incomplete last triangle: of 7 indices, the seventh is ignored.
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    // A triangle with an index outside the vertex array is skipped rather than read past the end.
    if (t[i] < 0 || t[i] >= n || t[i + 1] < 0 || t[i + 1] >= n || t[i + 2] < 0 || t[i + 2] >= n) continue;
    const Vector3 p1 = v[static_cast<size_t>(t[i])], p2 = v[static_cast<size_t>(t[i + 1])],
                  p3 = v[static_cast<size_t>(t[i + 2])];
    // One normal for the whole face, its direction set by the winding. This is why corners are
    // written out per triangle and not shared.
    const Vector3 normal = Vector3::Cross(p2 - p1, p3 - p1).Normalized();
    for (const Vector3& p : {p1, p2, p3}) data.insert(data.end(), {p.x, p.y, p.z, normal.x, normal.y, normal.z});
  }
  if (!e.vao) glGenVertexArrays(1, &e.vao);
  if (!e.vbo) glGenBuffers(1, &e.vbo);
  glBindVertexArray(e.vao);
  // Must be bound before the attribute pointers are set, since the vertex array records the buffer
  // bound at that moment.
  glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  e.vertexCount = static_cast<GLsizei>(data.size() / 6);
  e.version = mesh.Version();
}

const MeshCache::Entry& MeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
  static const Entry kNone{};
  const Mesh* m = mesh.get();
  if (!m) return kNone;
  auto [it, inserted] = entries_.try_emplace(m);
  Entry& e = it->second;
  // A freed mesh's address can be reused by a new one: the weak pointer tells them apart.
  if (inserted || e.mesh.lock() != mesh || e.version != m->Version()) {
    e.mesh = mesh;
    Upload(e, *m);
  }
  return e;
}

void MeshCache::Collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.mesh.expired()) {
      Free(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform::gl
