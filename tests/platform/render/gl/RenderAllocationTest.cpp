// The GL renderer's steady frame: no heap allocation, and GL errors read where they cannot stall
// a frame. Its own binary: it replaces the global operator new to count allocations.
#include <gtest/gtest.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/app/PlayerLoop.h"
#include "platform/app/desktop/WindowedDriver.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/geometry/Primitives.h"
#include "platform/input/PointerTracker.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PropertyId.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Scene.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace platform;

namespace {

class RenderFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    TimeControl::Reset();
    Screen::Reset();
    WindowSettings settings;
    settings.width = 180;
    settings.height = 320;
    settings.vsync = false;
    driver_ = std::make_unique<WindowedDriver>(settings);
    std::string error;
    ASSERT_TRUE(driver_->OpenWindow(loop_, std::filesystem::temp_directory_path(), pointers_, error)) << error;
    Build();
    ASSERT_TRUE(driver_->RunFrames(3, {}, error)) << error;  // lists and caches grow to the scene
  }
  void TearDown() override {
    driver_.reset();
    Screen::Reset();
    TimeControl::Reset();
  }

  // Every pass has work: opaque and blended meshes, a shadow on a floor, particles, images.
  void Build() {
    SceneObject& cam = scene_.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 1, -6});
    Camera& c = cam.AddComponent<Camera>();
    c.isMain = true;
    const auto add = [this](Vector3 at, Color color, bool floor) {
      SceneObject& o = scene_.CreateObject(floor ? "Floor" : "Body");
      o.transform().SetPosition(at);
      if (floor) o.transform().SetLocalScale({8, 0.2f, 8});
      o.AddComponent<MeshFilter>().SetMesh(floor ? MakeCube(0.5f) : MakeCylinder(16, 0.4f, 1.5f));
      auto material = std::make_shared<Material>("Lit");
      material->SetColor(Shader::PropertyToID("_BaseColor"), color);
      auto& r = o.AddComponent<MeshRenderer>();
      r.SetMaterial(material);
      r.receiveShadows = floor;
    };
    add({0, -1, 0}, Color(0.5f, 0.6f, 0.4f), true);
    for (int i = 0; i < 6; ++i) add({-1.5f + 0.6f * static_cast<float>(i), 0.5f, static_cast<float>(i % 3)}, Color(0.8f, 0.2f, 0.1f, i % 2 ? 0.5f : 1.0f), false);
    SceneObject& fx = scene_.CreateObject("Sparks");
    // Bursts at its start. Its particles live long: the set-up's frames run on the wall clock, up
    // to a third of a second each on a busy machine, and a short-lived burst is gone after them.
    fx.AddComponent<ParticleEffect>().lifetime = 60;
    for (int i = 0; i < 4; ++i) {
      ui::Image& image = scene_.CreateObject("Image").AddComponent<ui::Image>();
      image.sortingOrder = 3 - i;
      image.position = {10.0f * static_cast<float>(i), 0};
    }
  }

  Scene scene_;
  PlayerLoop loop_{scene_};
  PointerTracker pointers_;
  std::unique_ptr<WindowedDriver> driver_;
};

TEST_F(RenderFrameTest, ASteadyFrameAllocatesNothing) {
  GlRenderBackend& renderer = driver_->Renderer();
  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 10; ++i) renderer.Render(scene_);
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  const GlFrameStats& drawn = renderer.LastFrame();
  EXPECT_EQ(drawn.meshes, 7);
  EXPECT_EQ(drawn.transparent, 3);
  EXPECT_GT(drawn.shadows, 0);
  EXPECT_GT(drawn.particles, 0);
  EXPECT_EQ(drawn.images, 4);
}

TEST_F(RenderFrameTest, GlErrorsAreReadOffTheFramePathInReleaseAndStillReported) {
  GlRenderBackend& renderer = driver_->Renderer();
  LogCapture log;
  glBindTexture(GL_TEXTURE_2D, 0x7fffffff);  // a name never made: GL_INVALID_OPERATION
  renderer.Render(scene_);
#ifdef NDEBUG
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "renderer: GL_INVALID_OPERATION"), 0) << "read in a steady frame";
  renderer.CheckErrors();
#endif
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "renderer: GL_INVALID_OPERATION"), 1);
  // A resized frame waits for the GPU anyway, and reads them.
  glBindTexture(GL_TEXTURE_2D, 0x7fffffff);
  Screen::SetSize(120, 200);
  renderer.Render(scene_);
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "renderer: GL_INVALID_OPERATION"), 2);
}

}  // namespace
