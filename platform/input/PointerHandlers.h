#pragma once
#include "platform/input/PointerEventData.h"

namespace platform {

// Interfaces a component inherits next to Component to receive pointer events:
//   class Main : public Component, public PointerDownHandler, public PointerUpHandler { ... };
// The event system sends an event to the first object, from the hit object up through its
// ancestors, that carries an active and enabled component with the interface; every such
// component on that object receives it, in component order.

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

// Sent on release to the handler found from the object hit at the down (whatever is under the
// pointer at the release).
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// Sent on release when the click handler found from the object under the pointer is the one
// found at the down: a press and release on the same button.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace platform
