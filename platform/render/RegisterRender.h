#pragma once

namespace platform {

// Registers every render component by class name with ComponentRegistry: Camera, MeshFilter,
// MeshRenderer, PostProcessVolume, ParticleEffect, Image, Button. Idempotent.
void RegisterRenderComponents();
// Registers the loaders of Material ("Materials/<Name>") and VolumeProfile assets with the
// AssetDatabase. Idempotent.
void RegisterRenderAssets();

}  // namespace platform
