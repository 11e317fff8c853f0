#pragma once
#include <memory>

#include "platform/core/Color.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/geometry/Mesh.h"
#include "platform/scene/Component.h"

namespace platform {

class Material;

// Draws something of its object with a material. Enabled() is the drawn flag; an inactive object
// is never drawn. Per-renderer values go through a property block, which is copied in and out:
//
//   MaterialPropertyBlock block;
//   renderer.GetPropertyBlock(block);   // the current overrides (empty if none)
//   block.SetFloat(alphaId, 0.5f);
//   renderer.SetPropertyBlock(block);   // replaces them; the material is untouched
class Renderer : public Component {
 public:
  static constexpr const char* kTypeName = "Renderer";

  // The shared material, or none. Setting it keeps the property block.
  const std::shared_ptr<Material>& GetMaterial() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

  // Replaces the overrides with a copy of `block`; an empty block removes them.
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  // Copies the current overrides into `out`, replacing what it held.
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  bool HasPropertyBlock() const { return !block_.IsEmpty(); }
  const MaterialPropertyBlock& PropertyBlock() const { return block_; }

  // What the backend draws with: the override if set, else the material's value, else `fallback`.
  Color ResolveColor(int id, const Color& fallback = Color::White()) const;
  float ResolveFloat(int id, float fallback) const;

  // The drawn geometry's bounds in the object's local space (metres); zero-sized when there is none.
  virtual Bounds LocalBounds() const { return {}; }

  // Ground shadows of the scene's one light: a caster's shadow falls on the top plane of the
  // receivers (a flat floor). A receiver casts none itself.
  bool castShadows = true;
  bool receiveShadows = false;

  void VisitFields(FieldVisitor& v) override;

 private:
  std::shared_ptr<Material> material_;
  MaterialPropertyBlock block_;
};

}  // namespace platform
