#pragma once
#include "platform/assets/FieldVisitor.h"
#include "platform/physics/Collider.h"

namespace platform {

// A box centred on `center`, edges along the object's local axes.
class BoxCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "BoxCollider";
  Vector3 size{1, 1, 1};  // m, edge lengths

  void VisitFields(FieldVisitor& v) override {
    Collider::VisitFields(v);
    v("size", size);
    v.Require("size", size.x >= 0 && size.y >= 0 && size.z >= 0, "expected edge lengths of at least 0");
  }
  ColliderShape Shape() const override {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
  }
};

}  // namespace platform
