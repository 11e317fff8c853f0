/*
 * Finds the main camera of a scene and builds the view and projection matrices from its pose, lens
 * fields and the screen size.
 */
#include "platform/render/Camera.h"

#include <cmath>
#include <numbers>

#include "platform/assets/FieldVisitor.h"
#include "platform/core/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/core/Mathf.h"

namespace platform {

Camera* Camera::Main(const Scene& scene) {
  Camera* main = nullptr;
  scene.ForEachObjectOfType<Camera>([&main](Camera& c) {
    if (!main && c.isMain && c.Enabled()) main = &c;
  });
  return main;
}

float Camera::Aspect() {
  const int h = Screen::height();
  // A screen without height gives a square aspect instead of a division by zero.
  return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
  const Transform& t = transform();
  const Matrix4x4 worldToLocal =
      Matrix4x4::Rotate(Quaternion::Inverse(t.Rotation())) * Matrix4x4::Translate(-t.Position());
  // A point 5 m ahead of the camera has z = 5 after worldToLocal and -5 after the flip.
  return Matrix4x4::Scale({1, 1, -1}) * worldToLocal;
}

Matrix4x4 Camera::ProjectionMatrix() const {
  // Half the angle, in radians: 60 degrees gives 1 / tan(30°), about 1.73.
  const float f = 1.0f / Mathf::Tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
  const float n = nearClipPlane, fa = farClipPlane;
  Matrix4x4 p;
  p(0, 0) = f / Aspect();
  p(1, 1) = f;
  p(2, 2) = (fa + n) / (n - fa);
  p(2, 3) = 2.0f * fa * n / (n - fa);
  // Makes clip w equal -z, the distance ahead, so the divide shrinks far things; at z = -n depth
  // comes out as -1.
  p(3, 2) = -1.0f;
  p(3, 3) = 0.0f;
  return p;
}

void Camera::VisitFields(FieldVisitor& v) {
  v("fieldOfView", fieldOfView);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
  v("isMain", isMain);
  v("backgroundColor", backgroundColor);
}

}  // namespace platform
