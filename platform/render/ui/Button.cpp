#include "platform/render/ui/Button.h"

#include <exception>

#include "platform/assets/FieldVisitor.h"
#include "platform/core/Log.h"

namespace platform::ui {

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return;
  // A copy: a handler may add or remove handlers.
  const std::vector<Handler> handlers = handlers_;
  for (const Handler& h : handlers) {
    try {
      if (h) h();
    } catch (const std::exception& e) {
      Log::Exception(e);
    } catch (...) {
      Log::Error("Button: a click handler threw a non-standard exception");
    }
  }
}

void Button::VisitFields(FieldVisitor& v) {
  Image::VisitFields(v);
  v("interactable", interactable);
}

}  // namespace platform::ui
