#include "platform/render/MeshRenderer.h"

#include "platform/render/MeshFilter.h"
#include "platform/scene/SceneObject.h"

namespace platform {

MeshFilter* MeshRenderer::Filter() const { return GetComponent<MeshFilter>(); }

Bounds MeshRenderer::LocalBounds() const {
  const MeshFilter* filter = Filter();
  if (!filter || !filter->GetMesh()) return {};
  return filter->GetMesh()->GetBounds();
}

}  // namespace platform
