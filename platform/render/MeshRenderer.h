#pragma once
#include <cstdint>

#include "platform/render/Renderer.h"

namespace platform {

class MeshFilter;

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";

  // The filter on the own object, or nullptr. Looked up again only once a component has been
  // added or destroyed in the scene (every frame's render asks).
  MeshFilter* Filter() const;
  // The bounds of the filter's mesh in local space; zero-sized without a filter or mesh.
  Bounds LocalBounds() const override;

 private:
  mutable MeshFilter* filter_ = nullptr;
  mutable uint64_t filterGeneration_ = 0;  // the scene's component generation it was found at; 0: never
};

}  // namespace platform
