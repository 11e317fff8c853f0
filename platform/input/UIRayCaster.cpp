#include "platform/input/UIRayCaster.h"

#include "platform/assets/FieldVisitor.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

bool IsUnder(const SceneObject* o, const SceneObject& root) {
  for (; o; o = o->Parent())
    if (o == &root) return true;
  return false;
}

}  // namespace

void UIRayCaster::Raycast(const PointerEventData& eventData, std::vector<RayCastHit>& hits) {
  // Drawing order ranks the hits: the image's sorting order, then creation order as the depth.
  int depth = 0;
  scene().ForEachObjectOfType<ui::Image>([&](ui::Image& image) {
    ++depth;
    if (!image.raycastTarget || !image.Enabled() || !IsUnder(&image.object(), object())) return;
    if (!image.Rect().Contains(eventData.position)) return;
    RayCastHit h;
    h.object = &image.object();
    h.rayCaster = this;
    h.distance = 0;
    h.index = static_cast<float>(hits.size());
    h.sortingOrder = image.sortingOrder;
    h.depth = depth;
    h.screenPosition = eventData.position;
    hits.push_back(h);
  });
}

void UIRayCaster::VisitFields(FieldVisitor& v) { v("sortingOrder", sortingOrder); }

}  // namespace platform
