/*
 * Holds the GLSL sources of four programs, each a vertex and a fragment stage that pass data
 * through matching names such as vUv. The mesh, shadow and image programs read positions from
 * attribute 0, while the post pass builds its own and needs no vertex buffer. Uniform names must
 * change together with the code that sets them.
 */
#include "platform/render/gl/Shaders.h"

namespace platform::gl::shaders {

// The inverse transpose keeps normals perpendicular under uneven scale: with x doubled, (1, 1, 0)
// becomes (0.5, 1, 0). The length changes, so the fragment stage normalises.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;  // inverse transpose of uModel
uniform mat4 uViewProjection;
out vec3 vNormal;
void main() {
  vNormal = mat3(uNormalMatrix) * aNormal;
  gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// Lighting is computed in world space, so the light needs no conversion.
const char* const kLitFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uBaseColor;
uniform float uAlpha;
uniform vec3 uLightDirection;  // world, the direction the light travels, normalised
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  // A face seen from behind is lit as its other side, so winding never darkens a closed mesh.
  vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  vec3 lit = uBaseColor.rgb * (uAmbient + uLightColor * diffuse);
  fragColor = vec4(lit, clamp(uBaseColor.a * uAlpha, 0.0, 1.0));
}
)";

// A caster flattened onto the ground plane along the light (uShadow), in one flat colour.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uShadow;  // world to the shadow's place on the ground plane
uniform mat4 uViewProjection;
void main() {
  gl_Position = uViewProjection * (uShadow * (uModel * vec4(aPosition, 1.0)));
}
)";

// With blending on, triangles overlapping in one pixel apply a translucent uColor more than once
// unless a test such as the stencil stops them.
const char* const kShadowFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  fragColor = uColor;
}
)";

// Vertices 0, 1 and 2 give (0, 0), (2, 0) and (0, 2), so clip corners (-1, -1), (3, -1) and (-1,
// 3). The visible part has vUv from 0 to 1.
const char* const kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Saturation as a lerp from the pixel's luminance: -100 gives grey, +100 doubles the chroma.
const char* const kPostFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform float uSaturation;  // -100..100
out vec4 fragColor;
void main() {
  vec3 c = texture(uScene, vUv).rgb;
  float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
  vec3 adjusted = mix(vec3(luma), c, 1.0 + uSaturation / 100.0);
  fragColor = vec4(max(adjusted, vec3(0.0)), 1.0);
}
)";

// On an 800 × 600 screen, uRect (100, 50, 200, 100) puts corner (1, 1) at pixel (300, 150), clip
// position (-0.25, -0.5).
const char* const kImageVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;  // 0..1
uniform vec4 uRect;                    // x, y, width, height in pixels, origin bottom-left
uniform vec2 uScreen;                  // width, height in pixels
uniform vec4 uUv;                      // the part of the sprite shown: x, y, width, height, 0..1
out vec2 vUv;
void main() {
  vUv = uUv.xy + aCorner * uUv.zw;
  vec2 pixel = uRect.xy + aCorner * uRect.zw;
  gl_Position = vec4(pixel / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// An opaque white texel leaves uColor itself. The rgb is not scaled by alpha here.
const char* const kImageFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSprite;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  fragColor = texture(uSprite, vUv) * uColor;
}
)";

}  // namespace platform::gl::shaders
