/*
 * Finds the mesh to draw through a cached component lookup, which LocalBounds shares.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/MeshFilter.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace platform {

MeshFilter* MeshRenderer::Filter() const {
  const uint64_t generation = scene().ComponentGeneration();
  if (filterGeneration_ != generation) {
    filter_ = GetComponent<MeshFilter>();
    // Stored even when no filter was found, so a missing one is not searched for again until the
    // generation changes.
    filterGeneration_ = generation;
  }
  return filter_;
}

Bounds MeshRenderer::LocalBounds() const {
  const MeshFilter* filter = Filter();
  if (!filter || !filter->GetMesh()) return {};
  return filter->GetMesh()->GetBounds();
}

}  // namespace platform
