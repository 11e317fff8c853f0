#pragma once

namespace platform::gl::shaders {

// Lit meshes and particle cubes: flat normals per face, one directional light and ambient.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// The full-screen colour-adjustment pass (one triangle from gl_VertexID).
// Ground shadows: casters flattened onto the ground plane along the light, one flat colour.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kPostVertex;
extern const char* const kPostFragment;
// Screen-space UI images: a unit quad placed in pixels, a sprite times a colour.
extern const char* const kImageVertex;
extern const char* const kImageFragment;

}  // namespace platform::gl::shaders
