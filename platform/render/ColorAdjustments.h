#pragma once
#include <memory>

#include "platform/render/VolumeParameter.h"

namespace platform {

// One effect of a post-processing profile. Profiles hold their effects by value semantics (Clone).
class VolumeComponent {
 public:
  virtual ~VolumeComponent() = default;
  virtual std::unique_ptr<VolumeComponent> Clone() const = 0;
  bool active = true;  // false: the effect is skipped
};

// Colour adjustment applied to the whole picture after the scene is drawn.
class ColorAdjustments : public VolumeComponent {
 public:
  static constexpr const char* kTypeName = "ColorAdjustments";

  // −100 (grey) .. 0 (unchanged) .. +100 (double saturation).
  ClampedFloatParameter saturation{0.0f, -100.0f, 100.0f};

  std::unique_ptr<VolumeComponent> Clone() const override { return std::make_unique<ColorAdjustments>(*this); }
};

}  // namespace platform
