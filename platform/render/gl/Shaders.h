#pragma once

namespace platform::gl::shaders {

// The sources below carry no #version line: one source serves both dialects, and Prefix() gives
// what goes before it. Desktop: GLSL 3.30 core; Es: GLSL ES 3.00 (WebGL 2).
enum class Dialect { Desktop, Es };
enum class Stage { Vertex, Fragment };
const char* Prefix(Dialect dialect, Stage stage);
// The dialect of the context this build draws into.
#ifdef __EMSCRIPTEN__
inline constexpr Dialect kDialect = Dialect::Es;
#else
inline constexpr Dialect kDialect = Dialect::Desktop;
#endif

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
