/*
 * Turns an image's screen-relative placement into pixels and lists its fields for the visitor.
 */
#include "platform/render/ui/Image.h"

#include "platform/assets/FieldVisitor.h"
#include "platform/core/Screen.h"
#include "platform/scene/Transform.h"

namespace platform::ui {

ScreenRect Image::Rect() const {
  const Vector3 scale = transform().LocalScale();
  const float w = size.x * scale.x, h = size.y * scale.y;
  // On a 1920 × 1080 screen, the default image at scale 2 is 200 pixels wide with its pivot at
  // (960, 540), so its corner is (860, 440).
  const float px = anchor.x * static_cast<float>(Screen::width()) + position.x;
  const float py = anchor.y * static_cast<float>(Screen::height()) + position.y;
  return {px - pivot.x * w, py - pivot.y * h, w, h};
}

void Image::VisitFields(FieldVisitor& v) {
  v("color", color);
  v("sprite", sprite);
  v("anchor", anchor);
  v("position", position);
  v("size", size);
  v("pivot", pivot);
  v("raycastTarget", raycastTarget);
  v("sortingOrder", sortingOrder);
  v("uvMin", uvMin);
  v("uvSize", uvSize);
}

}  // namespace platform::ui
