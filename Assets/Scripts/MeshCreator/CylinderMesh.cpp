/*
 * Builds a chamfered cylinder as a plain triangle list: side band, top bevel, bottom bevel, then
 * the two caps. Each pass walks the n segments, takes its points from Ring and appends them
 * through one shared write cursor. The buffers are sized up front, so the passes together must
 * emit exactly the computed count. Normals come last, from the finished triangles.
 */
#include "Assets/Scripts/MeshCreator/CylinderMesh.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Mathf.h"

using platform::Mathf;
using platform::Vector2;
using platform::Vector3;

namespace MeshCreator {
namespace {

// Wrapping the index by n gives the last segment the very same end points as the first one's
// start, so no crack opens at the seam. With n = 16, i = 4 gives U = 0.25 and an angle of π/2.
struct Ring {
  int n;
  Vector3 offset;

  // The ratio is formed first, then multiplied by π, then doubled: position n closes at angle 0.
  float Angle(int i) const { return (static_cast<float>(i % n) / static_cast<float>(n)) * Mathf::PI * 2.0f; }
  float U(int i) const { return static_cast<float>(i % n) / static_cast<float>(n); }
  Vector3 P(float theta, float rho, float y) const {
    return Vector3{rho * Mathf::Cos(theta), y, rho * Mathf::Sin(theta)} + offset;
  }
};

}  // namespace

std::shared_ptr<platform::Mesh> GenerateCylinderMesh(const CylinderShape& s) {
  const int n = s.segments;
  const int c = s.chamferSegments;
  const float r = s.radius;
  const float h = s.height;
  // These limits leave at least a fifth of the height to the side band and a fifth of the radius
  // to the caps. The defaults give ch = cr = 0.1, sh = 0.9 and rc = 0.9.
  const float ch = std::min(s.chamferSize, 0.4f * h);
  const float cr = std::min(s.chamferSize, 0.8f * r);
  const float b = cr / r;
  const float sh = (h - 2.0f * ch) * 0.5f;
  const float rc = (1.0f - b) * r;
  const Ring ring{n, s.offset};

  // 6n for the side, 6nc per bevel and 3n per cap: n = 16, c = 1 gives 96 + 2·96 + 2·48 = 384.
  const size_t count = static_cast<size_t>(12) * static_cast<size_t>(n) * static_cast<size_t>(c + 1);
  std::vector<Vector3> pos(count);
  std::vector<Vector2> uv(count);
  size_t k = 0;
  auto emit = [&](Vector3 p, Vector2 t) {
    pos[k] = p;
    uv[k] = t;
    ++k;
  };

  // Side band.
  for (int i = 0; i < n; ++i) {
    float a = ring.Angle(i), a1 = ring.Angle(i + 1), ua = ring.U(i), ua1 = ring.U(i + 1);
    emit(ring.P(a, r, -sh), {ua, 0.2f});
    emit(ring.P(a, r, sh), {ua, 0.8f});
    emit(ring.P(a1, r, -sh), {ua1, 0.2f});
    emit(ring.P(a1, r, -sh), {ua1, 0.2f});
    emit(ring.P(a, r, sh), {ua, 0.8f});
    emit(ring.P(a1, r, sh), {ua1, 0.8f});
  }

  // m runs from 0 at the side band (radius r) to 1 at the cap (radius rc).
  auto rho = [&](float m) { return (1.0f - b * m) * r; };
  auto ratio = [&](int band) { return static_cast<float>(band) / static_cast<float>(c); };

  // Top bevel.
  for (int i = 0; i < n; ++i) {
    float a = ring.Angle(i), a1 = ring.Angle(i + 1), ua = ring.U(i), ua1 = ring.U(i + 1);
    for (int band = 0; band < c; ++band) {
      float m0 = ratio(band), m1 = ratio(band + 1);
      float y0 = sh + ch * m0, y1 = sh + ch * m1;
      float v0 = 0.8f + 0.2f * m0, v1 = 0.8f + 0.2f * m1;
      emit(ring.P(a, rho(m0), y0), {ua, v0});
      emit(ring.P(a, rho(m1), y1), {ua, v1});
      emit(ring.P(a1, rho(m0), y0), {ua1, v0});
      emit(ring.P(a1, rho(m0), y0), {ua1, v0});
      emit(ring.P(a, rho(m1), y1), {ua, v1});
      emit(ring.P(a1, rho(m1), y1), {ua1, v1});
    }
  }

  // Bottom bevel, mirrored so its faces point outwards and down.
  for (int i = 0; i < n; ++i) {
    float a = ring.Angle(i), a1 = ring.Angle(i + 1), ua = ring.U(i), ua1 = ring.U(i + 1);
    for (int band = 0; band < c; ++band) {
      float m0 = ratio(band), m1 = ratio(band + 1);
      float y0 = -sh - ch * m0, y1 = -sh - ch * m1;
      float v0 = 0.2f - 0.2f * m0, v1 = 0.2f - 0.2f * m1;
      emit(ring.P(a, rho(m0), y0), {ua, v0});
      emit(ring.P(a1, rho(m0), y0), {ua1, v0});
      emit(ring.P(a, rho(m1), y1), {ua, v1});
      emit(ring.P(a1, rho(m0), y0), {ua1, v0});
      emit(ring.P(a1, rho(m1), y1), {ua1, v1});
      emit(ring.P(a, rho(m1), y1), {ua, v1});
    }
  }

  // Caps: fans around the centre, planar texture projection.
  auto capUV = [&](float theta) {
    // Dividing by r keeps the bevel's inset in the texture: with rc = 0.9 and r = 1, angle 0 maps
    // to (0.95, 0.5).
    return Vector2{((Mathf::Cos(theta) * rc) / r) * 0.5f + 0.5f, ((Mathf::Sin(theta) * rc) / r) * 0.5f + 0.5f};
  };
  const float top = h / 2.0f;
  for (int i = 0; i < n; ++i) {
    float a = ring.Angle(i), a1 = ring.Angle(i + 1);
    emit(Vector3{0, top, 0} + s.offset, {0.5f, 0.5f});
    // a1 comes before a here and after it in the bottom fan, which turns one cap up and the other
    // down.
    emit(ring.P(a1, rc, top), capUV(a1));
    emit(ring.P(a, rc, top), capUV(a));
  }
  for (int i = 0; i < n; ++i) {
    float a = ring.Angle(i), a1 = ring.Angle(i + 1);
    emit(Vector3{0, -top, 0} + s.offset, {0.5f, 0.5f});
    emit(ring.P(a, rc, -top), capUV(a));
    emit(ring.P(a1, rc, -top), capUV(a1));
  }

  std::vector<int32_t> triangles(count);
  // Vertices already lie in triangle order, so the indices just count up.
  for (size_t i = 0; i < count; ++i) triangles[i] = static_cast<int32_t>(i);

  auto mesh = std::make_shared<platform::Mesh>();
  mesh->SetVertices(std::move(pos));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateNormals();
  return mesh;
}

}  // namespace MeshCreator
