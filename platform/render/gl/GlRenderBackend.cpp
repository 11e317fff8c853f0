#include "platform/render/gl/GlRenderBackend.h"

#include "platform/render/gl/GlApi.h"
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/PropertyId.h"
#include "platform/render/gl/GlMeshCache.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlSpriteCache.h"
#include "platform/render/gl/GlTarget.h"
#include "platform/render/gl/Shaders.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

// A unit cube, flat normals, for particles.
std::vector<float> CubeVertices() {
  std::vector<float> out;
  const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
  for (int a = 0; a < 3; ++a)
    for (float s : {1.0f, -1.0f}) {
      const Vector3 n = axes[a] * s, u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
      const Vector3 c[4] = {(n - u - w) * 0.5f, (n + u - w) * 0.5f, (n + u + w) * 0.5f, (n - u + w) * 0.5f};
      for (int i : {0, 1, 2, 0, 2, 3}) out.insert(out.end(), {c[i].x, c[i].y, c[i].z, n.x, n.y, n.z});
    }
  return out;
}

// A stable sort that needs no memory of its own (std::stable_sort takes a buffer each call): the
// frame's lists are short and mostly in order already, where this is linear.
template <class It, class Less>
void InsertionSort(It first, It last, Less less) {
  for (It i = first; i != last; ++i)
    for (It j = i; j != first && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
}

void SetMatrix(GLint location, const Matrix4x4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.m); }

// Moves a world point along the light onto the plane y = height: p − L·(p.y − height)/L.y. The
// frame draws no shadows for a light whose y is above −0.05 (within 3° of the horizon): 1/L.y
// would stretch them towards the horizon and beyond.
Matrix4x4 FlattenOnto(float height, Vector3 light) {
  Matrix4x4 s;
  const float kx = light.x / light.y, kz = light.z / light.y;
  s(0, 1) = -kx;
  s(0, 3) = kx * height;
  s(1, 1) = 0;
  s(1, 3) = height;
  s(2, 1) = -kz;
  s(2, 3) = kz * height;
  return s;
}

// The highest point of a renderer's bounds in the world.
float TopInWorld(const Renderer& r) {
  const Bounds b = r.LocalBounds();
  const Matrix4x4 m = r.transform().LocalToWorldMatrix();
  float top = -1e30f;
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner{i & 1 ? b.Max().x : b.Min().x, i & 2 ? b.Max().y : b.Min().y, i & 4 ? b.Max().z : b.Min().z};
    top = std::max(top, m.MultiplyPoint(corner).y);
  }
  return top;
}

// Reading GL errors waits for the GPU (in a browser, a round trip to its GPU process): a debug
// build reads them every frame, a release build only in frames that wait anyway.
#ifdef NDEBUG
constexpr bool kCheckErrorsEveryFrame = false;
#else
constexpr bool kCheckErrorsEveryFrame = true;
#endif

const char* ErrorName(GLenum e) {
  switch (e) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "GL error";
  }
}

}  // namespace

struct GlRenderBackend::Impl {
  explicit Impl(std::filesystem::path root)
      : lit("lit", gl::shaders::kLitVertex, gl::shaders::kLitFragment),
        post("colour adjustment", gl::shaders::kPostVertex, gl::shaders::kPostFragment),
        image("image", gl::shaders::kImageVertex, gl::shaders::kImageFragment),
        shadow("shadow", gl::shaders::kShadowVertex, gl::shaders::kShadowFragment),
        sprites(std::move(root)) {
    glGenVertexArrays(1, &emptyVao);
    // Particle cube.
    const std::vector<float> cube = CubeVertices();
    glGenVertexArrays(1, &cubeVao);
    glGenBuffers(1, &cubeVbo);
    glBindVertexArray(cubeVao);
    glBindBuffer(GL_ARRAY_BUFFER, cubeVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.size() * sizeof(float)), cube.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    cubeCount = static_cast<GLsizei>(cube.size() / 6);
    // UI quad corners.
    const float quad[12] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);

    litModel = lit.Uniform("uModel");
    litNormal = lit.Uniform("uNormalMatrix");
    litViewProjection = lit.Uniform("uViewProjection");
    litBaseColor = lit.Uniform("uBaseColor");
    litAlpha = lit.Uniform("uAlpha");
    litLightDirection = lit.Uniform("uLightDirection");
    litLightColor = lit.Uniform("uLightColor");
    litAmbient = lit.Uniform("uAmbient");
    postScene = post.Uniform("uScene");
    postSaturation = post.Uniform("uSaturation");
    imageRect = image.Uniform("uRect");
    imageScreen = image.Uniform("uScreen");
    imageSprite = image.Uniform("uSprite");
    imageColor = image.Uniform("uColor");
    imageUv = image.Uniform("uUv");
    shadowModel = shadow.Uniform("uModel");
    shadowFlatten = shadow.Uniform("uShadow");
    shadowViewProjection = shadow.Uniform("uViewProjection");
    shadowColor = shadow.Uniform("uColor");
  }
  ~Impl() {
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &cubeVao);
    glDeleteBuffers(1, &cubeVbo);
    glDeleteVertexArrays(1, &quadVao);
    glDeleteBuffers(1, &quadVbo);
  }

  struct Draw {
    MeshRenderer* renderer;
    const gl::MeshCache::Entry* mesh;
    Color color;
    float alpha;
    float distance;  // from the camera, for back-to-front blending
    bool receiver;   // takes ground shadows
  };

  void DrawMesh(const Draw& d) {
    const Matrix4x4 model = d.renderer->transform().LocalToWorldMatrix();
    SetMatrix(litModel, model);
    SetMatrix(litNormal, model.Inverse().Transposed());
    glUniform4f(litBaseColor, d.color.r, d.color.g, d.color.b, d.color.a);
    glUniform1f(litAlpha, d.alpha);
    glBindVertexArray(d.mesh->vao);
    glDrawArrays(GL_TRIANGLES, 0, d.mesh->vertexCount);
  }

  // Every caster flattened onto the floor plane, blended once where the floor was marked (its
  // stencil goes from 1 to 2 at the first shadow), a hair in front of it. Returns the casters drawn.
  int DrawShadows(const Matrix4x4& viewProjection, const Matrix4x4& flatten, const Color& color) {
    glUseProgram(shadow.id());
    SetMatrix(shadowViewProjection, viewProjection);
    SetMatrix(shadowFlatten, flatten);
    glUniform4f(shadowColor, color.r, color.g, color.b, color.a);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    // The shadows lie exactly in the floor's plane: pulled a little towards the camera (a slope
    // factor and two depth units) they win the depth test against the floor they darken without
    // showing in front of anything standing on it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    int drawn = 0;
    for (const std::vector<Draw>* list : {&opaque, &blended})
      for (const Draw& d : *list) {
        if (d.receiver || !d.renderer->castShadows) continue;
        SetMatrix(shadowModel, d.renderer->transform().LocalToWorldMatrix());
        glBindVertexArray(d.mesh->vao);
        glDrawArrays(GL_TRIANGLES, 0, d.mesh->vertexCount);
        ++drawn;
      }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return drawn;
  }

  // The frame's target bound, cleared to the main camera's background; false: no off-screen
  // target, the frame goes straight to the window.
  bool BeginFrame(Scene& scene, int w, int h, int samples, GlFrameStats& stats) {
    const bool offscreen = target.Ensure(w, h, samples);
    if (!offscreen && !targetFailureLogged) {
      Log::Error("renderer: the off-screen target cannot be made; drawing straight to the window without colour adjustment");
      targetFailureLogged = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? target.framebuffer() : 0);
    glViewport(0, 0, w, h);
    glDisable(GL_CULL_FACE);
    // A face whose normal (p2 − p1) × (p3 − p1) points at the viewer runs clockwise on the
    // screen in our left-handed world: that is the front.
    glFrontFace(GL_CW);
    glDepthMask(GL_TRUE);
    const Camera* camera = Camera::Main(scene);
    const Color bg = camera ? camera->backgroundColor : Color::Black();
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClearStencil(0);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    stats.samples = offscreen ? target.samples() : 0;
    return offscreen;
  }

  // The mesh renderers to draw, opaque ones apart from blended ones (farthest first). The lists
  // keep their storage from frame to frame.
  void Cull(Scene& scene, Vector3 eye) {
    static const int baseColorId = Shader::PropertyToID("_BaseColor");
    static const int alphaId = Shader::PropertyToID("_Alpha");
    opaque.clear();
    blended.clear();
    scene.ForEachObjectOfType<MeshRenderer>([&](MeshRenderer& r) {
      if (!r.Enabled() || !r.GetMaterial()) return;
      const MeshFilter* filter = r.Filter();
      if (!filter || !filter->GetMesh() || filter->GetMesh()->Triangles().empty()) return;
      const gl::MeshCache::Entry& entry = meshes.Get(filter->GetMesh());
      if (entry.vertexCount == 0) return;
      Draw d{&r, &entry, r.ResolveColor(baseColorId, Color::White()), r.ResolveFloat(alphaId, 1.0f),
             Vector3::Distance(eye, r.transform().Position()), r.receiveShadows};
      (d.color.a * d.alpha >= 1.0f ? opaque : blended).push_back(d);
    });
    InsertionSort(blended.begin(), blended.end(), [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
  }

  // `light`: the direction the light travels, normalised.
  void UseLit(const Matrix4x4& viewProjection, Vector3 light, const GlLighting& scene) {
    glUseProgram(lit.id());
    SetMatrix(litViewProjection, viewProjection);
    glUniform3f(litLightDirection, light.x, light.y, light.z);
    glUniform3f(litLightColor, scene.color.r, scene.color.g, scene.color.b);
    glUniform3f(litAmbient, scene.ambient.r, scene.ambient.g, scene.ambient.b);
  }

  struct Floor {
    bool seen = false;
    float height = -1e30f;  // the top of the highest receiver drawn
  };
  // Opaque meshes; receivers mark where they are seen in the stencil, for the shadows.
  Floor DrawOpaque() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    Floor floor;
    for (const auto& d : opaque) {
      glStencilOp(GL_KEEP, GL_KEEP, d.receiver ? GL_REPLACE : GL_KEEP);
      DrawMesh(d);
      if (d.receiver) {
        floor.seen = true;
        floor.height = std::max(floor.height, TopInWorld(*d.renderer));
      }
    }
    return floor;
  }

  // Each blended mesh lays down its depth first and then blends only its nearest surface, so
  // an alpha of 0.1 shows 0.1 of the mesh over what is behind it, whatever its shape.
  void DrawBlended() {
    glDisable(GL_STENCIL_TEST);
    glUseProgram(lit.id());
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LEQUAL);
    for (const auto& d : blended) {
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      glDepthMask(GL_TRUE);
      DrawMesh(d);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glDepthMask(GL_FALSE);
      DrawMesh(d);
    }
    glDepthFunc(GL_LESS);
  }

  // Particles: lit cubes, blended (their alpha fades over their lifetime). Returns the count.
  int DrawParticles(Scene& scene) {
    glBindVertexArray(cubeVao);
    glUniform1f(litAlpha, 1.0f);
    SetMatrix(litNormal, Matrix4x4::Identity());
    int drawn = 0;
    scene.ForEachObjectOfType<ParticleEffect>([&](ParticleEffect& fx) {
      if (!fx.Enabled()) return;
      for (const auto& p : fx.Particles()) {
        SetMatrix(litModel, Matrix4x4::TRS(p.position, Quaternion::Identity(), Vector3{1, 1, 1} * fx.size));
        glUniform4f(litBaseColor, p.color.r, p.color.g, p.color.b, p.color.a);
        glDrawArrays(GL_TRIANGLES, 0, cubeCount);
        ++drawn;
      }
    });
    glDepthMask(GL_TRUE);
    return drawn;
  }

  // The saturation of the current volume's colour adjustments, times its weight (0: none).
  static float Saturation(Scene& scene) {
    if (const PostProcessVolume* v = PostProcessVolume::Current(scene))
      if (const VolumeProfile* profile = v->ActiveProfile())
        if (const auto* ca = profile->TryGet<ColorAdjustments>(); ca && ca->active && ca->saturation.overrideState)
          return ca->saturation.value() * std::clamp(v->weight, 0.0f, 1.0f);
    return 0;
  }

  // The off-screen picture to the window through the colour adjustment.
  void PostProcess(float saturation) {
    target.Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glUseProgram(post.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target.texture());
    glUniform1i(postScene, 0);
    glUniform1f(postSaturation, saturation);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  // UI on top, untouched by the colour adjustment. Returns the images drawn.
  int DrawImages(Scene& scene, int w, int h) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(image.id());
    glUniform2f(imageScreen, static_cast<float>(w), static_cast<float>(h));
    glUniform1i(imageSprite, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(quadVao);
    images.clear();
    scene.ForEachObjectOfType<ui::Image>([this](ui::Image& img) { images.push_back(&img); });
    InsertionSort(images.begin(), images.end(),
                  [](const ui::Image* a, const ui::Image* b) { return a->sortingOrder < b->sortingOrder; });
    int drawn = 0;
    for (ui::Image* img : images) {
      if (!img->Enabled()) continue;
      GLuint texture = sprites.White();
      if (!img->sprite.empty()) {
        texture = sprites.Get(img->sprite).texture;
        if (!texture) continue;  // logged once by the cache
      }
      const ui::ScreenRect r = img->Rect();
      glBindTexture(GL_TEXTURE_2D, texture);
      glUniform4f(imageRect, r.x, r.y, r.width, r.height);
      glUniform4f(imageColor, img->color.r, img->color.g, img->color.b, img->color.a);
      glUniform4f(imageUv, img->uvMin.x, img->uvMin.y, img->uvSize.x, img->uvSize.y);
      glDrawArrays(GL_TRIANGLES, 0, 6);
      ++drawn;
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return drawn;
  }

  gl::Program lit, post, image, shadow;
  gl::MeshCache meshes;
  gl::SpriteCache sprites;
  gl::Target target;
  GLuint emptyVao = 0, cubeVao = 0, cubeVbo = 0, quadVao = 0, quadVbo = 0;
  GLsizei cubeCount = 0;
  GLint litModel, litNormal, litViewProjection, litBaseColor, litAlpha, litLightDirection, litLightColor, litAmbient;
  GLint postScene, postSaturation;
  GLint imageRect, imageScreen, imageSprite, imageColor, imageUv;
  GLint shadowModel, shadowFlatten, shadowViewProjection, shadowColor;
  std::vector<Draw> opaque, blended;
  std::vector<ui::Image*> images;  // in drawing order
  int width = 0, height = 0;
  bool targetFailureLogged = false;
  bool firstFrame = true;
  int errorsLogged = 0;
};

GlRenderBackend::GlRenderBackend(std::filesystem::path assetRoot)
    : impl_(std::make_unique<Impl>(std::move(assetRoot))) {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::string lower = name ? name : "";
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* software : {"llvmpipe", "softpipe", "swiftshader"})
    if (lower.find(software) != std::string::npos) {
      quality.samples = 1;
      Log::Info(std::string("renderer: ") + name + " rasterises in software; multisampling is off");
      break;
    }
}

GlRenderBackend::~GlRenderBackend() = default;

void GlRenderBackend::Render(Scene& scene) {
  Impl& g = *impl_;
  GlFrameStats stats;
  const int w = std::max(1, Screen::width()), h = std::max(1, Screen::height());
  const bool resized = w != g.width || h != g.height;
  g.width = w;
  g.height = h;
  const bool offscreen = g.BeginFrame(scene, w, h, quality.samples, stats);
  if (Camera* camera = Camera::Main(scene)) {
    const Matrix4x4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    g.Cull(scene, camera->transform().Position());
    const Vector3 light = lighting.direction.Normalized();
    g.UseLit(viewProjection, light, lighting);
    const Impl::Floor floor = g.DrawOpaque();
    if (quality.shadows && floor.seen && light.y < -0.05f)
      stats.shadows = g.DrawShadows(viewProjection, FlattenOnto(floor.height, light), quality.shadowColor);
    g.DrawBlended();
    stats.particles = g.DrawParticles(scene);
    stats.meshes = static_cast<int>(g.opaque.size() + g.blended.size());
    stats.transparent = static_cast<int>(g.blended.size());
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  stats.saturation = Impl::Saturation(scene);
  if (offscreen) g.PostProcess(stats.saturation);
  stats.images = g.DrawImages(scene, w, h);
  g.meshes.Collect();
  if (g.firstFrame || resized || g.target.Rebuilt() || kCheckErrorsEveryFrame) CheckErrors();
  g.firstFrame = false;
  stats_ = stats;
}

void GlRenderBackend::CheckErrors() {
  Impl& g = *impl_;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
    if (g.errorsLogged < 10) {  // a broken driver must not flood the log
      ++g.errorsLogged;
      Log::Error(std::string("renderer: ") + ErrorName(e));
    }
}

void GlRenderBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  width = impl_->width;
  height = impl_->height;
  rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows run bottom to top; files run top to bottom.
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride),
                     rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + 1) * stride),
                     rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * stride));
}

bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width, int height,
              std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = file.string() + ": no picture to write";
    return false;
  }
  // Encoded in memory and written with every write checked: the library's own file writer takes
  // a full disk for success and leaves an empty file behind.
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    error = file.string() + ": cannot encode the PNG file";
    return false;
  }
  std::string why;
  if (!WriteFileDurably(file, png, why)) {
    error = file.string() + ": cannot write the PNG file: " + why;
    return false;
  }
  return true;
}

}  // namespace platform
