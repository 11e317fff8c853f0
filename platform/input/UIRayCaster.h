#pragma once
#include <vector>

#include "platform/input/RayCaster.h"

namespace platform {

// Hit-tests the screen-space UI images (ui::Image, ui::Button) on its object and below it: an
// enabled image on an active object with raycastTarget set is hit when the pointer lies inside
// its rectangle (ui::Image::Rect). Images drawn later (created later) rank first, as they lie on
// top. Place one on the UI root.
class UIRayCaster : public RayCaster {
 public:
  static constexpr const char* kTypeName = "UIRayCaster";

  // Between overlays, the higher order ranks first; any overlay ranks before the world casters.
  int sortingOrder = 0;

  void Raycast(const PointerEventData& eventData, std::vector<RayCastHit>& hits) override;
  int SortOrderPriority() const override { return sortingOrder; }
  int RenderOrderPriority() const override { return sortingOrder; }

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace platform
