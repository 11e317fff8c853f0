#pragma once
#include "platform/assets/FieldVisitor.h"
#include "platform/physics/Collider.h"

namespace platform {

// A capsule centred on `center`, its axis along the object's local y.
class CapsuleCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "CapsuleCollider";
  float radius = 0.5f;  // m
  float height = 2;     // m, end to end including both caps; at least 2 × radius

  void VisitFields(FieldVisitor& v) override {
    Collider::VisitFields(v);
    v("radius", radius, 0.0f, kMaxColliderSize);
    v("height", height, 0.0f, kMaxColliderSize);
  }
  ColliderShape Shape() const override {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    return s;
  }
};

}  // namespace platform
