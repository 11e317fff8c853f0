/*
 * Describes a ball by its centre and radius as a by-value snapshot, so later field changes show
 * only in a new Shape call.
 */
#pragma once
#include "platform/assets/FieldVisitor.h"
#include "platform/physics/Collider.h"

namespace platform {

// A sphere centred on `center`.
class SphereCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "SphereCollider";
  float radius = 0.5f;  // m

  void VisitFields(FieldVisitor& v) override {
    Collider::VisitFields(v);
    // The bounds go only to the visitor; Shape copies a radius set by code unchecked.
    v("radius", radius, 0.0f, kMaxColliderSize);
  }
  ColliderShape Shape() const override {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
  }
};

}  // namespace platform
