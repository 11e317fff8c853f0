#pragma once
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"

namespace platform::ui {

// A rectangle on the screen in pixels, origin bottom-left, y up.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// A screen-space picture. Enabled() is its drawn flag; an inactive object is never drawn.
// Placement: the pivot point of the rectangle sits at `anchor` (a fraction of the screen) plus
// `position` (pixels); the rectangle is `size` pixels times the object's local scale (x and y).
// Images draw by ascending sortingOrder, and in creation order within one, later ones on top.
class Image : public Component {
 public:
  static constexpr const char* kTypeName = "Image";

  Color color = Color::White();  // tint and opacity (alpha)
  std::string sprite;            // asset path of the picture ("UI/LevelComplete"); empty: a plain rectangle
  Vector2 anchor{0.5f, 0.5f};    // 0..1 of the screen's width and height
  Vector2 position{0, 0};        // pixels from the anchor
  Vector2 size{100, 100};        // pixels at scale 1
  Vector2 pivot{0.5f, 0.5f};     // 0..1 of the rectangle; the point that scaling keeps in place
  bool raycastTarget = true;     // takes part in pointer hit tests
  int sortingOrder = 0;          // drawing layer: higher on top, also for pointer hits (a HUD below the overlays)
  // The part of the sprite shown, as fractions of its width and height from its bottom-left
  // corner (a cell of a picture atlas); the whole sprite by default.
  Vector2 uvMin{0, 0};
  Vector2 uvSize{1, 1};

  // The rectangle on the current screen, scale applied.
  ScreenRect Rect() const;

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace platform::ui
