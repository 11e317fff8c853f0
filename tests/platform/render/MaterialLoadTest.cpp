/*
 * Writes small JSON files into a temporary asset root and loads them through AssetDatabase,
 * checking the typed result and the error text. SetUp registers the asset types and points the
 * database at the root, after which a test calls Write with the .json name and Load with the same
 * path without the extension. The database is reached through static calls, so what it holds is
 * shared between tests, and TearDown clears it before deleting the folder.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/assets/AssetDatabase.h"
#include "platform/render/Material.h"
#include "platform/render/PropertyId.h"
#include "platform/render/RegisterRender.h"
#include "platform/render/VolumeProfile.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class MaterialLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the folder name, so tests run as parallel processes do
    // not delete or overwrite each other's files.
    root_ = fs::temp_directory_path() /
            ("render-assets-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Drops what an interrupted run left behind; a folder that does not exist is not an error
    // here.
    fs::remove_all(root_);
    // An ofstream creates no folders, so these must exist before the first Write.
    fs::create_directories(root_ / "Materials");
    fs::create_directories(root_ / "Volumes");
    RegisterRenderAssets();
    AssetDatabase::SetRoot(root_);
  }
  void TearDown() override {
    AssetDatabase::Clear();
    fs::remove_all(root_);
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a Load can read it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / name) << text; }
  template <class T>
  std::shared_ptr<T> Load(const std::string& path, std::string& error) {
    // The type passed in selects what to load, and the cast turns the general asset pointer back
    // into T. A null result stays null, so a failed load can be compared with nullptr.
    return std::dynamic_pointer_cast<T>(AssetDatabase::Load(typeid(T), path, &error));
  }

  fs::path root_;
};

TEST_F(MaterialLoad, GoodFileGivesShaderColoursAndFloats) {
  Write("Materials/Skin.json",
        R"({"shader": "Lit", "colors": {"_BaseColor": [0.9, 0.8, 0.7], "_Tint": [0, 0, 1, 0.5]}, "floats": {"_Alpha": 0.25}})");
  std::string error;
  auto m = Load<Material>("Materials/Skin", error);
  ASSERT_NE(m, nullptr) << error;
  EXPECT_EQ(m->Path(), "Materials/Skin");
  EXPECT_EQ(m->ShaderName(), "Lit");
  EXPECT_EQ(m->GetColor(Shader::PropertyToID("_BaseColor")), Color(0.9f, 0.8f, 0.7f, 1));  // alpha defaults to 1
  EXPECT_EQ(m->GetColor(Shader::PropertyToID("_Tint")), Color(0, 0, 1, 0.5f));
  EXPECT_EQ(m->GetFloat(Shader::PropertyToID("_Alpha")), 0.25f);

  Material instance = *m;  // a copy is independent of the shared asset
  instance.SetFloat(Shader::PropertyToID("_Alpha"), 1);
  EXPECT_EQ(m->GetFloat(Shader::PropertyToID("_Alpha")), 0.25f);
}

TEST_F(MaterialLoad, BadFilesNameFilePointerAndReason) {
  struct Case {
    const char* text;
    const char* error;
  };
  // An error reads as file, JSON pointer, reason. A bad array element adds its index, so 1e39 in
  // second place is reported at /colors/_BaseColor/1, while a wrong root such as [1, 2] has no
  // pointer at all.
  const Case cases[] = {
      {R"({"shader": "Lit", "colors": {"_BaseColor": [1, 0]}})",
       "Materials/Bad.json: /colors/_BaseColor: expected 3 or 4 numbers"},
      {R"({"floats": {"_Alpha": "half"}})", "Materials/Bad.json: /floats/_Alpha: expected a number"},
      {R"({"shader": 3})", "Materials/Bad.json: /shader: expected a shader name"},
      {R"({"colours": {}})", "Materials/Bad.json: /colours: unknown field (expected shader, colors or floats)"},
      {R"([1, 2])", "Materials/Bad.json: expected an object"},
      // Beyond a float's range a value would reach the shader as infinity.
      {R"({"colors": {"_BaseColor": [1, 1e39, 0]}})", "Materials/Bad.json: /colors/_BaseColor/1: number out of range"},
      {R"({"floats": {"_Alpha": -1e300}})", "Materials/Bad.json: /floats/_Alpha: number out of range"},
  };
  for (const Case& c : cases) {
    // Each case reuses one path, so nothing kept from the case before may answer for the new text.
    // The root survives Clear, as the next Load still finds the file.
    AssetDatabase::Clear();
    Write("Materials/Bad.json", c.text);
    std::string error;
    EXPECT_EQ(Load<Material>("Materials/Bad", error), nullptr) << c.text;
    EXPECT_EQ(error, c.error);
  }
  AssetDatabase::Clear();
  Write("Materials/Bad.json", R"({"shader": )");
  std::string error;
  EXPECT_EQ(Load<Material>("Materials/Bad", error), nullptr);
  // Only the start is compared, because the rest is the JSON parser's own wording. With a start
  // position of 0, rfind can match only at the beginning, so a result of 0 means the prefix is
  // there.
  EXPECT_EQ(error.rfind("Materials/Bad.json: invalid JSON: parse error at line 1", 0), 0u) << error;
}

TEST_F(MaterialLoad, VolumeProfileWithAndWithoutColourAdjustments) {
  Write("Volumes/Global.json", R"({"colorAdjustments": {"saturation": 250}})");
  Write("Volumes/Empty.json", R"({})");
  Write("Volumes/Bad.json", R"({"colorAdjustments": {"saturation": true}})");
  std::string error;
  auto global = Load<VolumeProfile>("Volumes/Global", error);
  ASSERT_NE(global, nullptr) << error;
  const auto* ca = global->TryGet<ColorAdjustments>();
  ASSERT_NE(ca, nullptr);
  EXPECT_EQ(ca->saturation.value(), 100);  // clamped to the range
  EXPECT_TRUE(ca->saturation.overrideState);
  auto empty = Load<VolumeProfile>("Volumes/Empty", error);
  ASSERT_NE(empty, nullptr) << error;
  // An empty object is a valid profile that simply holds no adjustments, not a failed load.
  EXPECT_FALSE(empty->Has<ColorAdjustments>());
  // A wrong type fails the load, unlike the 250 above, which is a number and is only clamped.
  EXPECT_EQ(Load<VolumeProfile>("Volumes/Bad", error), nullptr);
  EXPECT_EQ(error, "Volumes/Bad.json: /colorAdjustments/saturation: expected a number");
}

}  // namespace
}  // namespace platform
