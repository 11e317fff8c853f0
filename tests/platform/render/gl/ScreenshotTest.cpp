#include <gtest/gtest.h>
#include <unistd.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/app/PlayerLoop.h"
#include "platform/app/desktop/WindowedDriver.h"
#include "platform/input/PointerTracker.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/geometry/Primitives.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/PropertyId.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Scene.h"

using namespace platform;

namespace {

// The driver this run must use: offscreen unless the Xvfb run asks for x11.
std::string ExpectedDriver() {
  const char* want = std::getenv("BAMBOO_TEST_VIDEO_DRIVER");
  return want && *want ? want : "offscreen";
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first
  std::string driver;
  GlFrameStats stats;
  // Pixel at screen position (x, y): origin bottom-left, y up, like every screen position here.
  const uint8_t* At(int x, int y) const {
    return &rgba[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  }
};

// The shared cylinder, with `flip` reversing the winding of every triangle.
std::shared_ptr<Mesh> Cylinder(int sides, float r, float h, bool flip = false) {
  auto mesh = MakeCylinder(sides, r, h);
  if (flip) {
    std::vector<int32_t> t = mesh->Triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) std::swap(t[i + 1], t[i + 2]);
    mesh->SetTriangles(std::move(t));
  }
  return mesh;
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ExpectedDriver() == "offscreen") setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dir_ = std::filesystem::temp_directory_path() /
           ("bamboo-gl-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "UI");
    TimeControl::Reset();
    Screen::Reset();
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    Screen::Reset();
    TimeControl::Reset();
  }

  // Opens a 320 × 480 window, lets `build` fill the scene, and returns frame `frames`.
  Picture Shoot(const std::function<void(Scene&)>& build, int frames = 2,
                const std::function<void(GlRenderBackend&)>& tune = {}) {
    Picture pic;
    Scene scene;
    PlayerLoop loop(scene);
    WindowSettings settings;
    settings.width = 320;
    settings.height = 480;
    settings.vsync = false;
    WindowedDriver driver(settings);
    PointerTracker pointers;
    std::string error;
    if (!driver.OpenWindow(loop, dir_, pointers, error)) {
      ADD_FAILURE() << error;
      return pic;
    }
    pic.driver = driver.VideoDriver();
    if (tune) tune(driver.Renderer());
    build(scene);
    const auto file = dir_ / "shot.png";
    if (!driver.RunFrames(frames, file, error)) {
      ADD_FAILURE() << error;
      return pic;
    }
    EXPECT_EQ(driver.FramesRun(), frames);
    pic.stats = driver.Renderer().LastFrame();
    // Kept in the build tree for looking at (docs/rendering.md shows these).
    const auto kept = std::filesystem::path(BAMBOO_BINARY_DIR) / "render_gl_shots";
    std::filesystem::create_directories(kept);
    std::filesystem::copy_file(file, kept / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &pic.width, &pic.height, &channels, 4);
    if (!data) {
      ADD_FAILURE() << "cannot read " << file;
      return pic;
    }
    pic.rgba.assign(data, data + static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 4);
    stbi_image_free(data);
    return pic;
  }

  static Camera& AddCamera(Scene& scene, Color background) {
    SceneObject& o = scene.CreateObject("Main Camera");
    o.transform().SetPosition({0, 0, -6});
    Camera& c = o.AddComponent<Camera>();
    c.isMain = true;
    c.fieldOfView = 50;
    c.backgroundColor = background;
    return c;
  }
  static MeshRenderer& AddCylinder(Scene& scene, Vector3 at, Color color, bool flip = false) {
    SceneObject& o = scene.CreateObject("Cylinder");
    o.transform().SetPosition(at);
    o.AddComponent<MeshFilter>().SetMesh(Cylinder(24, 0.6f, 2.4f, flip));
    auto material = std::make_shared<Material>("Lit");
    material->SetColor(Shader::PropertyToID("_BaseColor"), color);
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetMaterial(material);
    return r;
  }
  static void ColouredCylinders(Scene& scene) {
    AddCamera(scene, Color(0.1f, 0.1f, 0.1f));
    AddCylinder(scene, {-1.5f, 0, 0}, Color(0.9f, 0.15f, 0.1f));
    AddCylinder(scene, {0, 0, 0}, Color(0.15f, 0.8f, 0.2f));
    AddCylinder(scene, {1.5f, 0, 0}, Color(0.1f, 0.25f, 0.9f));
  }
  // Where the main camera shows a world point, in screen pixels.
  static Vector2 Project(Scene& scene, Vector3 world) {
    const Camera& c = *Camera::Main(scene);
    const Vector3 ndc = (c.ProjectionMatrix() * c.WorldToCameraMatrix()).MultiplyPoint(world);
    return {(ndc.x + 1) * 0.5f * static_cast<float>(Screen::width()), (ndc.y + 1) * 0.5f * static_cast<float>(Screen::height())};
  }

  std::filesystem::path dir_;
};

// Unlit, so a colour in the picture is exactly the material's: ambient 1, no directional light.
void Unlit(GlRenderBackend& r) {
  r.lighting.ambient = Color(1, 1, 1);
  r.lighting.color = Color(0, 0, 0);
}

TEST_F(ScreenshotTest, ColouredCylindersStandWhereTheCameraSeesThem) {
  std::vector<Vector2> centres;
  Picture pic = Shoot([&](Scene& scene) {
    ColouredCylinders(scene);
    for (float x : {-1.5f, 0.0f, 1.5f}) centres.push_back(Project(scene, {x, 0, -0.6f}));
  });
  ASSERT_FALSE(pic.rgba.empty());
  EXPECT_EQ(pic.driver, ExpectedDriver());
  EXPECT_EQ(pic.width, 320);
  EXPECT_EQ(pic.height, 480);
  // World x to the right is screen x to the right: red left, blue right.
  EXPECT_LT(centres[0].x, centres[1].x);
  EXPECT_LT(centres[1].x, centres[2].x);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const uint8_t* p = pic.At(static_cast<int>(centres[static_cast<size_t>(i)].x), static_cast<int>(centres[static_cast<size_t>(i)].y));
    const int dominant = p[i], other1 = p[(i + 1) % 3], other2 = p[(i + 2) % 3];
    EXPECT_GT(dominant, other1 + 60) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    EXPECT_GT(dominant, other2 + 60) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  }
  // Background in the corners: 0.1 × 255.
  for (auto [x, y] : {std::pair{2, 2}, {317, 477}}) {
    const uint8_t* p = pic.At(x, y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], 26, 1);
    EXPECT_EQ(p[3], 255);
  }
}

TEST_F(ScreenshotTest, LightFallsOnTheLitSideWhateverTheWinding) {
  Vector2 left{}, right{};
  Picture pic = Shoot([&](Scene& scene) {
    AddCamera(scene, Color(0, 0, 0));
    // One above the other, so both show the same facets at the same screen x.
    AddCylinder(scene, {0, 1.3f, 0}, Color(1, 1, 1));
    AddCylinder(scene, {0, -1.3f, 0}, Color(1, 1, 1), true);
    left = Project(scene, {0, 1.3f, -0.6f});
    right = Project(scene, {0, -1.3f, -0.6f});
  });
  ASSERT_FALSE(pic.rgba.empty());
  // The light travels to +x: the faces turned to -x are brighter than those turned to +x,
  // on both cylinders, and the two cylinders look the same.
  for (Vector2 c : {left, right}) {
    const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
    const int lit = pic.At(cx - 25, cy)[0], shaded = pic.At(cx + 25, cy)[0];
    EXPECT_GT(lit, shaded + 40) << lit << " vs " << shaded;
  }
  for (int dx : {-25, 0, 25}) {
    const int a = pic.At(static_cast<int>(left.x) + dx, static_cast<int>(left.y))[0];
    const int b = pic.At(static_cast<int>(right.x) + dx, static_cast<int>(right.y))[0];
    EXPECT_NEAR(a, b, 2) << "at " << dx;
  }
}

TEST_F(ScreenshotTest, SaturationMinus100GivesGreyPixels) {
  Vector2 red{};
  Picture pic = Shoot([&](Scene& scene) {
    ColouredCylinders(scene);
    red = Project(scene, {-1.5f, 0, -0.6f});
    SceneObject& v = scene.CreateObject("Global Volume");
    auto profile = std::make_shared<VolumeProfile>();
    auto& ca = profile->Add<ColorAdjustments>();
    ca.saturation.overrideState = true;
    ca.saturation.SetValue(-100);
    v.AddComponent<PostProcessVolume>().SetSharedProfile(profile);
  });
  ASSERT_FALSE(pic.rgba.empty());
  int coloured = 0;
  for (size_t i = 0; i < pic.rgba.size(); i += 4) {
    const int r = pic.rgba[i], g = pic.rgba[i + 1], b = pic.rgba[i + 2];
    if (std::abs(r - g) > 1 || std::abs(g - b) > 1) ++coloured;
  }
  EXPECT_EQ(coloured, 0);
  // The cylinder is still there, as its luminance, not the background's.
  const uint8_t* p = pic.At(static_cast<int>(red.x), static_cast<int>(red.y));
  EXPECT_GT(std::abs(int(p[0]) - 26), 10);
}

TEST_F(ScreenshotTest, OverlayImageAtHalfScaleCoversHalfItsSizeAboutItsCentre) {
  // A sprite of our own: opaque magenta, 64 × 64.
  std::vector<uint8_t> sprite(64 * 64 * 4);
  for (size_t i = 0; i < sprite.size(); i += 4) {
    sprite[i] = 255;
    sprite[i + 1] = 0;
    sprite[i + 2] = 255;
    sprite[i + 3] = 255;
  }
  ASSERT_TRUE(stbi_write_png((dir_ / "UI" / "Square.png").string().c_str(), 64, 64, 4, sprite.data(), 64 * 4));
  Picture pic = Shoot([&](Scene& scene) {
    AddCamera(scene, Color(0, 0, 0));
    SceneObject& o = scene.CreateObject("Overlay");
    auto& img = o.AddComponent<ui::Image>();
    img.sprite = "UI/Square";
    img.size = {200, 200};
    o.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    SceneObject& hidden = scene.CreateObject("Hidden");
    auto& off = hidden.AddComponent<ui::Image>();
    off.anchor = {0, 0};
    off.pivot = {0, 0};
    off.SetEnabled(false);
  });
  ASSERT_FALSE(pic.rgba.empty());
  // The screen centre is (160, 240); the half-scale image spans 110..210 × 190..290.
  auto isMagenta = [&](int x, int y) {
    const uint8_t* p = pic.At(x, y);
    return p[0] > 250 && p[1] < 5 && p[2] > 250;
  };
  EXPECT_TRUE(isMagenta(160, 240));
  EXPECT_TRUE(isMagenta(112, 192));
  EXPECT_TRUE(isMagenta(207, 287));
  EXPECT_FALSE(isMagenta(107, 240));
  EXPECT_FALSE(isMagenta(213, 240));
  EXPECT_FALSE(isMagenta(160, 187));
  EXPECT_FALSE(isMagenta(160, 293));
  const uint8_t* corner = pic.At(2, 2);  // where the disabled image would be
  EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
}

TEST_F(ScreenshotTest, AlphaOfOneTenthLetsTheBackgroundThrough) {
  Vector2 left{}, right{};
  Picture pic = Shoot(
      [&](Scene& scene) {
        AddCamera(scene, Color(0, 0, 1));
        const int alpha = Shader::PropertyToID("_Alpha");
        // Same white material on both; the right one is faded through its property block.
        MeshRenderer& a = AddCylinder(scene, {-1, 0, 0}, Color(1, 1, 1));
        a.GetMaterial()->SetFloat(alpha, 1.0f);
        MeshRenderer& b = AddCylinder(scene, {1, 0, 0}, Color(1, 1, 1));
        b.SetMaterial(a.GetMaterial());
        MaterialPropertyBlock block;
        b.GetPropertyBlock(block);
        block.SetFloat(alpha, 0.1f);
        b.SetPropertyBlock(block);
        left = Project(scene, {-1, 0, -0.6f});
        right = Project(scene, {1, 0, -0.6f});
      },
      2, Unlit);
  ASSERT_FALSE(pic.rgba.empty());
  const uint8_t* opaque = pic.At(static_cast<int>(left.x), static_cast<int>(left.y));
  EXPECT_EQ(opaque[0], 255);
  EXPECT_EQ(opaque[1], 255);
  EXPECT_EQ(opaque[2], 255);
  // 0.1 × white + 0.9 × blue: only the nearest surface of the cylinder is blended.
  const uint8_t* faded = pic.At(static_cast<int>(right.x), static_cast<int>(right.y));
  EXPECT_EQ(faded[2], 255);
  EXPECT_NEAR(faded[0], 0.1f * 255, 1.0f);
  EXPECT_EQ(faded[0], faded[1]);
}

TEST_F(ScreenshotTest, ParticlesAreDrawnAsSmallCubesInTheirColour) {
  Picture pic = Shoot([&](Scene& scene) {
    AddCamera(scene, Color(0, 0, 0));
    SceneObject& o = scene.CreateObject("Hit");
    o.transform().SetPosition({0, 0, -2});
    auto& fx = o.AddComponent<ParticleEffect>();
    fx.burstCount = 20;
    fx.lifetime = 10;
    fx.speed = 0.2f;
    fx.gravity = 0;
    fx.size = 0.15f;
    fx.startColor = Color(1, 0, 0, 1);
    fx.removeWhenDone = false;
  });
  ASSERT_FALSE(pic.rgba.empty());
  EXPECT_EQ(pic.stats.particles, 20);
  int red = 0;
  for (size_t i = 0; i < pic.rgba.size(); i += 4)
    if (pic.rgba[i] > 60 && pic.rgba[i + 1] < 10 && pic.rgba[i + 2] < 10) ++red;
  EXPECT_GT(red, 200);  // 20 cubes of 0.15 m at 4 m cover far more than this
}

TEST_F(ScreenshotTest, LevelCompleteGraphicComesFromTheAssets) {
  std::filesystem::copy_file(std::filesystem::path(BAMBOO_ASSET_ROOT) / "UI" / "LevelComplete.png",
                             dir_ / "UI" / "LevelComplete.png");
  LogCapture log;
  Picture pic = Shoot([&](Scene& scene) {
    AddCamera(scene, Color(0, 0, 0));
    auto& banner = scene.CreateObject("Main").AddComponent<ui::Image>();
    banner.sprite = "UI/LevelComplete";
    banner.size = {256, 128};
    auto& missing = scene.CreateObject("Missing").AddComponent<ui::Image>();
    missing.sprite = "UI/NoSuchPicture";
    missing.anchor = {0, 0};
    missing.pivot = {0, 0};
    auto& escaping = scene.CreateObject("Escaping").AddComponent<ui::Image>();
    escaping.sprite = "../secret";
  });
  ASSERT_FALSE(pic.rgba.empty());
  // Between the gold rule and the lower line of text: the plate's green.
  const uint8_t* p = pic.At(160, 240);
  EXPECT_GT(p[1], p[0] + 30);
  EXPECT_GT(p[1], p[2] + 20);
  EXPECT_EQ(pic.stats.images, 1);  // the two broken ones draw nothing
  const uint8_t* corner = pic.At(2, 2);
  EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "UI sprite UI/NoSuchPicture.png"), 1);  // once, not per frame
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "UI sprite ../secret.png: escapes the asset root"), 1);
}

// The picture file: a full disk is an error, never a "written" picture of no bytes; a good one
// reads back as the picture.
TEST(WritePngFile, AFullDiskIsAnErrorAndAGoodFileReadsBack) {
  const std::vector<uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  std::string error;
  EXPECT_FALSE(WritePng("/dev/full", rgba, 2, 2, error));
  EXPECT_EQ(error, "/dev/full: cannot write the PNG file: cannot write /dev/full: No space left on device");

  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("bamboo-png-" + std::to_string(::getpid()) + ".png");
  error.clear();
  ASSERT_TRUE(WritePng(file, rgba, 2, 2, error)) << error;
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load_thread(0);  // the sprite cache leaves it set on this thread
  unsigned char* back = stbi_load(file.c_str(), &w, &h, &n, 4);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 16), rgba);
  stbi_image_free(back);
  std::filesystem::remove(file);
}

// A flat receiver: the top of a disc of radius 1.5 at y = 0, in one grey.
constexpr float kFloorGrey = 0.6f;
void AddFloor(Scene& scene) {
  SceneObject& o = scene.CreateObject("Floor");
  o.transform().SetPosition({0, -0.05f, 0});
  o.AddComponent<MeshFilter>().SetMesh(Cylinder(48, 1.5f, 0.1f));
  auto material = std::make_shared<Material>("Lit");
  material->SetColor(Shader::PropertyToID("_BaseColor"), Color(kFloorGrey, kFloorGrey, kFloorGrey));
  auto& r = o.AddComponent<MeshRenderer>();
  r.SetMaterial(material);
  r.receiveShadows = true;
}

void AddCaster(Scene& scene, Vector3 at) {
  SceneObject& o = scene.CreateObject("Caster");
  o.transform().SetPosition(at);
  o.AddComponent<MeshFilter>().SetMesh(Cylinder(16, 0.25f, 0.4f));
  auto material = std::make_shared<Material>("Lit");
  material->SetColor(Shader::PropertyToID("_BaseColor"), Color(1, 0, 0));
  o.AddComponent<MeshRenderer>().SetMaterial(material);
}

TEST_F(ScreenshotTest, GroundShadowsDarkenTheFloorOnceAndNeverHangOffItsEdge) {
  for (bool shadows : {true, false}) {
    SCOPED_TRACE(shadows ? "shadows" : "no shadows");
    Vector2 floorLit{}, inShadow{}, overlap{}, offFloor{};
    Picture pic = Shoot(
        [&](Scene& scene) {
          Camera& camera = AddCamera(scene, Color(0, 0, 1));
          camera.transform().SetPosition({0.4f, 7, -7});
          camera.transform().SetRotation(Quaternion::LookRotation(Vector3{0, -7, 7}.Normalized()));
          AddFloor(scene);
          // The light goes down and to +x at 45°: a shadow lies one metre to +x per metre of height.
          // Shadows in x (z within ±0.25):
          AddCaster(scene, {-1.2f, 0.8f, 0});  // -0.85 .. 0.05
          AddCaster(scene, {-0.8f, 0.6f, 0});  // -0.65 .. 0.25, over the first one's from -0.65
          AddCaster(scene, {0.9f, 1.4f, 0});   //  1.85 .. 2.75, beyond the floor's edge
          floorLit = Project(scene, {-1.0f, 0, -1.0f});
          inShadow = Project(scene, {-0.75f, 0, -0.15f});  // the first shadow only
          overlap = Project(scene, {-0.3f, 0, -0.15f});
          offFloor = Project(scene, {2.3f, 0, 0});
        },
        2, [&](GlRenderBackend& r) {
          Unlit(r);
          r.lighting.direction = {1, -1, 0};
          r.quality.shadows = shadows;
        });
    ASSERT_FALSE(pic.rgba.empty());
    for (Vector2 p : {floorLit, inShadow, overlap, offFloor})
      ASSERT_TRUE(p.x >= 0 && p.x < 320 && p.y >= 0 && p.y < 480) << p.x << ", " << p.y;
    EXPECT_EQ(pic.stats.shadows, shadows ? 3 : 0);  // every caster; the floor casts none
    auto green = [&](Vector2 at) { return static_cast<int>(pic.At(static_cast<int>(at.x), static_cast<int>(at.y))[1]); };
    const int floor = static_cast<int>(kFloorGrey * 255 + 0.5f);
    const GlQuality q;
    const float a = q.shadowColor.a;
    const int shaded = static_cast<int>((kFloorGrey * (1 - a) + q.shadowColor.g * a) * 255 + 0.5f);
    EXPECT_NEAR(green(floorLit), floor, 1);
    EXPECT_NEAR(green(inShadow), shadows ? shaded : floor, 2);
    EXPECT_NEAR(green(overlap), shadows ? shaded : floor, 2) << "two shadows over one spot darken it twice";
    // Beyond the floor the background shows, untouched, where the third shadow would fall.
    const uint8_t* off = pic.At(static_cast<int>(offFloor.x), static_cast<int>(offFloor.y));
    EXPECT_EQ(off[0] + off[1], 0);
    EXPECT_EQ(off[2], 255);
  }
}

TEST_F(ScreenshotTest, MultisamplingSmoothsSlantedEdgesAndOneSampleLeavesThemHard) {
  for (int samples : {1, 4}) {
    SCOPED_TRACE(samples);
    Picture pic = Shoot(
        [&](Scene& scene) {
          AddCamera(scene, Color(0, 0, 0));
          AddCylinder(scene, {0, 0, 0}, Color(1, 1, 1)).transform().SetRotation(Quaternion::Euler(0, 0, 30));
        },
        2, [&](GlRenderBackend& r) {
          Unlit(r);
          r.quality.samples = samples;
        });
    ASSERT_FALSE(pic.rgba.empty());
    int between = 0;  // pixels partly covered by the white cylinder over black
    for (size_t i = 0; i < pic.rgba.size(); i += 4) between += pic.rgba[i] > 20 && pic.rgba[i] < 235;
    if (samples == 1) {
      EXPECT_EQ(pic.stats.samples, 1);
      EXPECT_EQ(between, 0);
    } else {
      EXPECT_GT(pic.stats.samples, 1);  // llvmpipe and every ES 3.0 driver offer at least 4
      EXPECT_GT(between, 300);          // both long slanted sides, hundreds of pixels each
    }
  }
}

TEST_F(ScreenshotTest, ImagesDrawBySortingOrderThenCreationOrder) {
  Picture pic = Shoot([&](Scene& scene) {
    AddCamera(scene, Color(0, 0, 0));
    auto square = [&](Color c, float x, int order) {
      auto& img = scene.CreateObject("Square").AddComponent<ui::Image>();
      img.color = c;
      img.position = {x, 0};
      img.sortingOrder = order;
    };
    // 100 px squares about the screen's centre (160, 240), overlapping.
    square(Color(1, 0, 0), -40, 1);  // first made, but on top of the green one
    square(Color(0, 1, 0), 0, 0);
    square(Color(0, 0, 1), 40, 0);   // the same order as green, made later: on top of it
  });
  ASSERT_FALSE(pic.rgba.empty());
  auto at = [&](int x) { const uint8_t* p = pic.At(x, 240); return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f); };
  EXPECT_EQ(at(160 - 30), Color(1, 0, 0));  // red over green
  EXPECT_EQ(at(160 + 30), Color(0, 0, 1));  // blue over green
}

TEST_F(ScreenshotTest, AnImageShowsOnlyItsPartOfTheSprite) {
  // Left half red, right half green.
  std::vector<uint8_t> sprite(64 * 64 * 4);
  for (size_t i = 0; i < sprite.size(); i += 4) {
    const bool right = (i / 4) % 64 >= 32;
    sprite[i] = right ? 0 : 255;
    sprite[i + 1] = right ? 255 : 0;
    sprite[i + 2] = 0;
    sprite[i + 3] = 255;
  }
  ASSERT_TRUE(stbi_write_png((dir_ / "UI" / "Halves.png").string().c_str(), 64, 64, 4, sprite.data(), 64 * 4));
  Picture pic = Shoot([&](Scene& scene) {
    AddCamera(scene, Color(0, 0, 0));
    auto& img = scene.CreateObject("Cell").AddComponent<ui::Image>();
    img.sprite = "UI/Halves";
    img.size = {100, 100};
    img.uvMin = {0.5f, 0};
    img.uvSize = {0.5f, 1};
  });
  ASSERT_FALSE(pic.rgba.empty());
  int red = 0, green = 0;
  for (int y = 195; y < 285; ++y)
    for (int x = 115; x < 205; ++x) {
      const uint8_t* p = pic.At(x, y);
      red += p[0] > 128;
      green += p[1] > 128;
    }
  EXPECT_EQ(red, 0);
  EXPECT_EQ(green, 90 * 90);
}

}  // namespace
