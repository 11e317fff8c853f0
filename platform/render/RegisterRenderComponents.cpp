/*
 * Makes the concrete render components known to ComponentRegistry, each under its own kTypeName.
 */
#include "platform/assets/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RegisterRender.h"
#include "platform/render/ui/Button.h"
#include "platform/render/ui/Image.h"

namespace platform {

void RegisterRenderComponents() {
  ComponentRegistry::Register<Camera>(Camera::kTypeName);
  ComponentRegistry::Register<MeshFilter>(MeshFilter::kTypeName);
  // MeshRenderer has to declare its own kTypeName: without it the lookup would find the inherited
  // one and register the class as "Renderer". The base class itself is not registered here.
  ComponentRegistry::Register<MeshRenderer>(MeshRenderer::kTypeName);
  ComponentRegistry::Register<PostProcessVolume>(PostProcessVolume::kTypeName);
  ComponentRegistry::Register<ParticleEffect>(ParticleEffect::kTypeName);
  ComponentRegistry::Register<ui::Image>(ui::Image::kTypeName);
  ComponentRegistry::Register<ui::Button>(ui::Button::kTypeName);
}

}  // namespace platform
