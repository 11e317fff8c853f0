#include "platform/render/ui/Button.h"

#include <exception>

#include "platform/assets/FieldVisitor.h"
#include "platform/core/Guarded.h"

namespace platform::ui {

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return;
  // A copy: a handler may add or remove handlers.
  const std::vector<Handler> handlers = handlers_;
  for (const Handler& h : handlers) {
    if (h) Guarded("a button's click handler", h);
  }
}

void Button::VisitFields(FieldVisitor& v) {
  Image::VisitFields(v);
  v("interactable", interactable);
}

}  // namespace platform::ui
