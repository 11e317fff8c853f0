#pragma once

namespace platform {

// Registers the input components by class name with ComponentRegistry: UIRayCaster. The event
// system itself is a scene extension and needs no registration. Idempotent.
void RegisterInputComponents();

}  // namespace platform
