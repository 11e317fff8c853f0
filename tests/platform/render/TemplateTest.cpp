/*
 * Checks the path from JSON to live render components. The first test creates each listed
 * component from its registered class name; the second writes a material, a volume profile and a
 * template to disk, loads the template and instantiates it in a scene. Components and asset types
 * must both be registered before the template is loaded, since it names components by type and
 * refers to assets by path.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Instantiate.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/PropertyId.h"
#include "platform/render/RegisterRender.h"
#include "platform/render/ui/Button.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(RenderRegistry, EveryComponentIsCreatedByItsClassName) {
  RegisterRenderComponents();
  // The second argument is a null pointer that only carries the expected type: for Camera,
  // decltype(typed) is Camera*. If Create returns null, the cast gives null too and the check
  // fails without a crash.
  auto is = [](const char* name, auto* typed) {
    const std::unique_ptr<Component> c = ComponentRegistry::Create(name);
    return dynamic_cast<decltype(typed)>(c.get()) != nullptr;
  };
  EXPECT_TRUE(is("Camera", static_cast<Camera*>(nullptr)));
  EXPECT_TRUE(is("MeshFilter", static_cast<MeshFilter*>(nullptr)));
  EXPECT_TRUE(is("MeshRenderer", static_cast<MeshRenderer*>(nullptr)));
  EXPECT_TRUE(is("PostProcessVolume", static_cast<PostProcessVolume*>(nullptr)));
  EXPECT_TRUE(is("ParticleEffect", static_cast<ParticleEffect*>(nullptr)));
  EXPECT_TRUE(is("Image", static_cast<ui::Image*>(nullptr)));
  EXPECT_TRUE(is("Button", static_cast<ui::Button*>(nullptr)));
}

// The render components read their fields, and their asset references, from a real template.
TEST(RenderRegistry, TemplateFieldsAndAssetReferencesLoad) {
  // The folder name is fixed, so files from an earlier run that stopped before its clean-up are
  // removed first.
  const fs::path root = fs::temp_directory_path() / "render-template-test";
  fs::remove_all(root);
  fs::create_directories(root / "Materials");
  fs::create_directories(root / "Volumes");
  fs::create_directories(root / "Prefabs");
  std::ofstream(root / "Materials/Skin.json") << R"({"shader": "Lit", "colors": {"_BaseColor": [1, 0.5, 0.25]}})";
  std::ofstream(root / "Volumes/Global.json") << R"({"colorAdjustments": {"saturation": -30}})";
  // Each "type" is a registry name, and the other keys set fields of that component. An "asset:"
  // value is a path below the root without .json, so asset:Materials/Skin means the Skin.json
  // written above.
  std::ofstream(root / "Prefabs/Rig.json") << R"({
    "name": "Rig",
    "components": [
      {"type": "Camera", "fieldOfView": 40, "isMain": true},
      {"type": "MeshFilter"},
      {"type": "MeshRenderer", "material": "asset:Materials/Skin"},
      {"type": "PostProcessVolume", "profile": "asset:Volumes/Global"},
      {"type": "ParticleEffect", "burstCount": 3, "startColor": [0, 1, 0, 1], "removeWhenDone": false}
    ],
    "children": [
      {"name": "Ok", "components": [{"type": "Button", "size": [120, 40], "color": [1, 1, 1, 0.5], "interactable": false}]}
    ]
  })";
  RegisterRenderComponents();
  RegisterRenderAssets();
  AssetDatabase::SetRoot(root);

  Scene scene;
  const std::shared_ptr<Template> t = AssetDatabase::Load<Template>("Prefabs/Rig");
  ASSERT_TRUE(t);
  SceneObject* rig = Instantiate(scene, *t);
  ASSERT_TRUE(rig);
  Camera* camera = rig->GetComponent<Camera>();
  MeshRenderer* renderer = rig->GetComponent<MeshRenderer>();
  PostProcessVolume* volume = rig->GetComponent<PostProcessVolume>();
  ParticleEffect* effect = rig->GetComponent<ParticleEffect>();
  ASSERT_TRUE(camera && renderer && volume && effect);
  EXPECT_EQ(camera->fieldOfView, 40);
  // The template's isMain has to arrive for this to hold, as Main passes over cameras without it.
  EXPECT_EQ(Camera::Main(scene), camera);
  const std::shared_ptr<Material> material = renderer->GetMaterial();
  ASSERT_TRUE(material);
  // The file gives three numbers, so the expected alpha of 1 is the default.
  EXPECT_EQ(material->GetColor(Shader::PropertyToID("_BaseColor")), Color(1, 0.5f, 0.25f, 1));
  const auto* ca = volume->Profile().TryGet<ColorAdjustments>();
  ASSERT_NE(ca, nullptr);
  // -30 lies within the saturation range of -100 to 100, so it arrives unclamped.
  EXPECT_EQ(ca->saturation.value(), -30);
  EXPECT_EQ(effect->startColor, Color(0, 1, 0, 1));
  // The button sits on the child "Ok" and not on the root, so this also shows that children are
  // instantiated.
  const auto* button = rig->GetComponentInChildren<ui::Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->size, Vector2(120, 40));
  EXPECT_FALSE(button->interactable);
  EXPECT_EQ(button->color.a, 0.5f);

  // The database is static and would otherwise carry this test's assets into later ones.
  AssetDatabase::Clear();
  fs::remove_all(root);
}

}  // namespace
}  // namespace platform
