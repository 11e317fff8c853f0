#pragma once
#include <functional>
#include <vector>

#include "platform/render/ui/Image.h"

namespace platform::ui {

// An image that can be clicked. The pointer event system calls Click() on a press and release
// over it (hit-testing lives there); handlers run in the order they were added.
class Button : public Image {
 public:
  static constexpr const char* kTypeName = "Button";
  using Handler = std::function<void()>;

  bool interactable = true;  // false: clicks are ignored

  void AddListener(Handler handler) { handlers_.push_back(std::move(handler)); }
  void RemoveAllListeners() { handlers_.clear(); }
  int ListenerCount() const { return static_cast<int>(handlers_.size()); }

  // Runs every handler if the button is interactable, enabled and on an active object. A handler
  // that throws is logged and the others still run.
  void Click();

  void VisitFields(FieldVisitor& v) override;

 private:
  std::vector<Handler> handlers_;
};

}  // namespace platform::ui
