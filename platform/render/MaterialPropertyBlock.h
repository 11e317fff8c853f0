#pragma once
#include "platform/render/PropertyValues.h"

namespace platform {

// Per-renderer overrides of material values, addressed by property id (Shader::PropertyToID).
// A plain value: renderers copy it in and out, so an edited block affects nothing until it is
// applied again with Renderer::SetPropertyBlock.
class MaterialPropertyBlock : public PropertyValues {
 public:
  bool operator==(const MaterialPropertyBlock&) const = default;
};

}  // namespace platform
