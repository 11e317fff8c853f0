#pragma once
#include "platform/core/Color.h"
#include "platform/core/Matrix4x4.h"
#include "platform/scene/Component.h"

namespace platform {

class Scene;

// A perspective view from its object's pose, looking along the object's forward (+z) axis.
class Camera : public Component {
 public:
  static constexpr const char* kTypeName = "Camera";

  float fieldOfView = 60.0f;     // vertical, degrees; usually 30..90
  float nearClipPlane = 0.3f;    // metres
  float farClipPlane = 1000.0f;  // metres
  bool isMain = false;           // the camera the game drives and the screen shows
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};

  // The first enabled main camera on an active object, in creation order; nullptr if none.
  static Camera* Main(const Scene& scene);

  // Screen width over height, from Screen.
  static float Aspect();
  // World to GL view space: the inverse of the object's pose (scale ignored), then z negated, so
  // the camera looks down -z as GL expects. This is the one place where z-forward is converted.
  Matrix4x4 WorldToCameraMatrix() const;
  // GL view space to clip space (depth -1..1), from fieldOfView, Aspect() and the clip planes.
  Matrix4x4 ProjectionMatrix() const;

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace platform
