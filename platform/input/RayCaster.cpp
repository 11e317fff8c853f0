#include "platform/input/RayCaster.h"

#include "platform/input/PointerEventSystem.h"
#include "platform/scene/Scene.h"

namespace platform {

void RayCaster::OnEnable() { scene().Extension<PointerEventSystem>().RegisterRayCaster(*this); }

void RayCaster::OnDisable() {
  if (auto* system = scene().FindExtension<PointerEventSystem>()) system->UnregisterRayCaster(*this);
}

}  // namespace platform
