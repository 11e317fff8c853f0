#pragma once
#include "platform/render/ui/Image.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Morup::HyperCasual {

// The overlay of a cleared level: the main image pops from scale 0 to 1 while the back image grows
// to backMaxScale and fades out. Each value closes the same fraction of its remaining gap per
// second (1 − e^(−speed·dt) per step), so the animation looks the same at any frame rate.
class LevelComplete : public platform::Component {
 public:
  static constexpr const char* kTypeName = "LevelComplete";

  // Editor-set fields.
  bool autoUpdate = true;          // runs ManualUpdate itself every frame with the frame time
  bool animationEnabled = true;    // false: Show puts the main image up at scale 1, alone
  float mainScaleSpeed = 16;       // per second, main scale towards 1
  float backScaleSpeed = 12;       // per second, back scale towards backMaxScale
  float backMaxScale = 1.2f;
  float backAlphaDecaySpeed = 4;   // per second, back opacity towards 0
  platform::Ref<platform::ui::Image> back;
  platform::Ref<platform::ui::Image> main;
  void VisitFields(platform::FieldVisitor& v) override;

  void Show();
  void Hide();
  void ManualUpdate(float deltaTime);
  void SetEnableAnimation(bool enabled) { animationEnabled = enabled; }

 protected:
  void OnStart() override { Hide(); }
  void OnFrame() override;
};

}  // namespace Morup::HyperCasual
