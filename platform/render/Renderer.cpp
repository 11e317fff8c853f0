/*
 * Resolves the values to draw with and presents the renderer's fields to a visitor.
 */
#include "platform/render/Renderer.h"

#include "platform/assets/FieldVisitor.h"
#include "platform/render/Material.h"

namespace platform {

Color Renderer::ResolveColor(int id, const Color& fallback) const {
  // Tests presence, not value, so an override equal to the fallback still hides the material's.
  if (block_.HasColor(id)) return block_.GetColor(id);
  if (material_ && material_->HasColor(id)) return material_->GetColor(id);
  return fallback;
}

float Renderer::ResolveFloat(int id, float fallback) const {
  if (block_.HasFloat(id)) return block_.GetFloat(id);
  if (material_ && material_->HasFloat(id)) return material_->GetFloat(id);
  return fallback;
}

void Renderer::VisitFields(FieldVisitor& v) {
  // The property block is not visited, only the material beneath it.
  v("material", material_);
  v("castShadows", castShadows);
  v("receiveShadows", receiveShadows);
}

}  // namespace platform
