#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PropertyId.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

const int kColor = Shader::PropertyToID("_BaseColor");
const int kAlpha = Shader::PropertyToID("_Alpha");

struct RendererFixture : ::testing::Test {
  Scene scene;
  SceneObject& obj = scene.CreateObject("Segment");
  MeshRenderer& renderer = obj.AddComponent<MeshRenderer>();
  std::shared_ptr<Material> material = [] {
    auto m = std::make_shared<Material>("Lit");
    m->SetColor(kColor, {0.2f, 0.4f, 0.6f, 1});
    m->SetFloat(kAlpha, 1);
    return m;
  }();
};

TEST_F(RendererFixture, OverrideWinsOverMaterialWhichWinsOverFallback) {
  EXPECT_EQ(renderer.ResolveColor(kColor, Color::Black()), Color::Black());
  renderer.SetMaterial(material);
  EXPECT_EQ(renderer.ResolveColor(kColor), Color(0.2f, 0.4f, 0.6f, 1));
  MaterialPropertyBlock b;
  b.SetColor(kColor, Color::White());
  renderer.SetPropertyBlock(b);
  EXPECT_EQ(renderer.ResolveColor(kColor), Color::White());
  EXPECT_EQ(renderer.ResolveFloat(kAlpha, 0), 1.0f);  // not overridden: from the material
  EXPECT_EQ(material->GetColor(kColor), Color(0.2f, 0.4f, 0.6f, 1));  // the material is untouched
}

TEST_F(RendererFixture, BlocksAreCopiedInAndOut) {
  MaterialPropertyBlock b;
  b.SetColor(kColor, {1, 0, 0, 1});
  renderer.SetPropertyBlock(b);
  b.SetColor(kColor, {0, 1, 0, 1});  // editing after applying changes nothing
  EXPECT_EQ(renderer.PropertyBlock().GetColor(kColor), Color(1, 0, 0, 1));

  MaterialPropertyBlock read;
  read.SetFloat(kAlpha, 0.9f);  // whatever `read` held is replaced
  renderer.GetPropertyBlock(read);
  EXPECT_FALSE(read.HasFloat(kAlpha));
  read.SetColor(kColor, {0, 0, 1, 1});
  EXPECT_EQ(renderer.PropertyBlock().GetColor(kColor), Color(1, 0, 0, 1));
}

TEST_F(RendererFixture, ReadModifyWriteKeepsOtherValuesAFreshBlockDropsThem) {
  MaterialPropertyBlock tint;
  tint.SetColor(kColor, {0.5f, 0.5f, 0.5f, 1});
  renderer.SetPropertyBlock(tint);

  MaterialPropertyBlock fade;  // a distance fade: read, set its float, write back
  renderer.GetPropertyBlock(fade);
  fade.SetFloat(kAlpha, 0.55f);
  renderer.SetPropertyBlock(fade);
  EXPECT_EQ(renderer.PropertyBlock().GetColor(kColor), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(renderer.PropertyBlock().GetFloat(kAlpha), 0.55f);

  MaterialPropertyBlock fresh;  // a new, empty block replaces everything
  fresh.SetColor(kColor, Color::White());
  renderer.SetPropertyBlock(fresh);
  EXPECT_FALSE(renderer.PropertyBlock().HasFloat(kAlpha));

  renderer.SetMaterial(material);  // changing the material keeps the overrides
  EXPECT_EQ(renderer.ResolveColor(kColor), Color::White());
  renderer.SetPropertyBlock({});
  EXPECT_FALSE(renderer.HasPropertyBlock());
}

TEST_F(RendererFixture, LocalBoundsComeFromTheFiltersMesh) {
  EXPECT_EQ(renderer.LocalBounds().Size(), Vector3::Zero());  // no filter
  auto& filter = obj.AddComponent<MeshFilter>();
  EXPECT_EQ(renderer.LocalBounds().Size(), Vector3::Zero());  // filter without a mesh

  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-0.1f, 0.0f, -0.1f}, {0.1f, 0.0f, 0.1f}, {0.0f, 0.8f, 0.0f}, {0.05f, -0.2f, 0.0f}});
  filter.SetMesh(mesh);
  const Bounds b = renderer.LocalBounds();
  EXPECT_FLOAT_EQ(b.extents.y, 0.5f);  // y spans -0.2..0.8: a segment of length 2 × 0.5
  EXPECT_FLOAT_EQ(b.center.y, 0.3f);
  EXPECT_FLOAT_EQ(b.extents.x, 0.1f);

  obj.transform().SetLocalScale({3, 3, 3});  // local bounds ignore the transform
  EXPECT_FLOAT_EQ(renderer.LocalBounds().extents.y, 0.5f);
}

TEST_F(RendererFixture, TheFilterFollowsFiltersAddedAndDestroyedOnItsObject) {
  EXPECT_EQ(renderer.Filter(), nullptr);
  scene.CreateObject("Elsewhere").AddComponent<MeshFilter>();
  EXPECT_EQ(renderer.Filter(), nullptr);  // another object's filter is not ours
  auto& first = obj.AddComponent<MeshFilter>();
  EXPECT_EQ(renderer.Filter(), &first);
  auto& second = obj.AddComponent<MeshFilter>();
  EXPECT_EQ(renderer.Filter(), &first);  // the first on the object

  scene.Destroy(first);
  EXPECT_EQ(renderer.Filter(), &first);  // still there until the frame ends, like every look-up
  scene.EndOfFrame();
  EXPECT_EQ(renderer.Filter(), &second);
  scene.Destroy(second);
  scene.EndOfFrame();
  EXPECT_EQ(renderer.Filter(), nullptr);
}

TEST(Camera, MainIsTheFirstEnabledMainCameraOnAnActiveObject) {
  Scene scene;
  EXPECT_EQ(Camera::Main(scene), nullptr);
  scene.CreateObject("Side").AddComponent<Camera>();  // not main
  SceneObject& off = scene.CreateObject("Off");
  off.AddComponent<Camera>().isMain = true;
  off.SetActive(false);
  auto& disabled = scene.CreateObject("Disabled").AddComponent<Camera>();
  disabled.isMain = true;
  disabled.SetEnabled(false);
  EXPECT_EQ(Camera::Main(scene), nullptr);
  auto& main = scene.CreateObject("Main").AddComponent<Camera>();
  main.isMain = true;
  EXPECT_EQ(Camera::Main(scene), &main);
  off.SetActive(true);  // created earlier, so it comes first once active
  EXPECT_EQ(Camera::Main(scene), off.GetComponent<Camera>());
}

TEST(Camera, ViewLooksDownMinusZAndProjectionMapsTheClipPlanes) {
  Screen::SetSize(400, 200);
  Scene scene;
  auto& cam = scene.CreateObject("Cam").AddComponent<Camera>();
  cam.transform().SetPosition({1, 2, 3});
  cam.fieldOfView = 90;
  cam.nearClipPlane = 0.5f;
  cam.farClipPlane = 10;
  const Vector3 ahead = cam.WorldToCameraMatrix().MultiplyPoint({1, 2, 5});  // 2 m along +z
  EXPECT_NEAR(ahead.z, -2, 1e-5);
  const Matrix4x4 vp = cam.ProjectionMatrix() * cam.WorldToCameraMatrix();
  EXPECT_NEAR(vp.MultiplyPoint({1, 2, 3.5f}).z, -1, 1e-5);  // near plane
  EXPECT_NEAR(vp.MultiplyPoint({1, 2, 13}).z, 1, 1e-4);     // far plane
  // 90° vertical: a point 2 m ahead and 2 m up sits on the top edge; x is squeezed by the aspect.
  EXPECT_NEAR(vp.MultiplyPoint({1, 4, 5}).y, 1, 1e-5);
  EXPECT_NEAR(vp.MultiplyPoint({5, 2, 5}).x, 1, 1e-5);
  Screen::Reset();
}

}  // namespace
}  // namespace platform
