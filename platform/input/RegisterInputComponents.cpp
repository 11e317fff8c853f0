#include "platform/assets/ComponentRegistry.h"
#include "platform/input/RegisterInput.h"
#include "platform/input/UIRayCaster.h"

namespace platform {

void RegisterInputComponents() { ComponentRegistry::Register<UIRayCaster>(UIRayCaster::kTypeName); }

}  // namespace platform
