#pragma once
#include <climits>
#include <vector>

#include "platform/input/PointerEventData.h"
#include "platform/input/RayCastHit.h"
#include "platform/scene/Component.h"

namespace platform {

class Camera;  // platform/render/Camera.h

// Base of every component that answers the event system's ray-cast pass. While it is active and
// enabled it is registered with its scene's PointerEventSystem; a subclass that overrides
// OnEnable or OnDisable calls this class's version too.
class RayCaster : public Component {
 public:
  static constexpr const char* kTypeName = "RayCaster";

  // Appends this caster's hits for the pointer to `hits` (which may already hold other casters'
  // hits). Called once per traced pointer per frame, only for on-screen positions.
  virtual void Raycast(const PointerEventData& eventData, std::vector<RayCastHit>& hits) = 0;

  // The camera the hits are measured from; nullptr for screen-space casters.
  virtual Camera* EventCamera() const { return nullptr; }
  // Between casters, the higher priority ranks first. Screen overlays use their sorting order;
  // a caster that does not care keeps the lowest value and so ranks after every overlay.
  virtual int SortOrderPriority() const { return INT_MIN; }
  virtual int RenderOrderPriority() const { return INT_MIN; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
