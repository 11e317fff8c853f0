#pragma once
#include "platform/render/Renderer.h"

namespace platform {

class MeshFilter;

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";

  // The filter on the own object, or nullptr.
  MeshFilter* Filter() const;
  // The bounds of the filter's mesh in local space; zero-sized without a filter or mesh.
  Bounds LocalBounds() const override;
};

}  // namespace platform
