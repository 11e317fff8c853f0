// Template data that makes no sense (counts a mesh, a burst or the sound pool cannot have, negative
// sizes and masses, reversed joint limits, a view too narrow or wide to project) is refused when the template loads, with the file, the field and the
// reason: the shipped templates with one value changed. (Levels: BootTest.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "DuelWorld.h"
#include "platform/assets/AssetDatabase.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The pointer of the first component of type `type` in the template, depth first.
std::string FindComponent(const Json& node, const std::string& type, const std::string& at = "") {
  // A node's own components are looked at before its children. An entry without a type reads as
  // the empty string and so matches no name asked for.
  if (node.contains("components"))
    for (size_t i = 0; i < node["components"].size(); ++i)
      if (node["components"][i].value("type", "") == type) return at + "/components/" + std::to_string(i);
  if (node.contains("children"))
    for (size_t i = 0; i < node["children"].size(); ++i) {
      // The path so far is handed down, so a hit deep in the tree comes back as a full pointer
      // from the root, for example /children/0/components/2.
      std::string found = FindComponent(node["children"][i], type, at + "/children/" + std::to_string(i));
      if (!found.empty()) return found;
    }
  // Empty means not found; a hit can't be empty, since it contains at least /components/ and an
  // index.
  return "";
}

// One changed value and the refusal it must cause. The reason is only the tail of the message; the
// test puts the file and the pointer in front of it.
struct BadValue {
  const char* file;       // relative to the asset root
  const char* component;  // the first component of this type gets the value
  const char* field;      // a JSON pointer below the component
  Json value;
  const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadValue. It makes a failing case print its file, field and value.
void PrintTo(const BadValue& c, std::ostream* os) { *os << c.file << " " << c.component << c.field << " = " << c.value.dump(); }

// Gives each case its own copy of the asset folder to damage. The asset root is static state
// shared by the whole process, so it is moved to the copy before the test and put back afterwards.
class TemplateData : public testing::TestWithParam<BadValue> {
 protected:
  void SetUp() override {
    DuelWorld::RegisterAll();
    // The process id keeps test processes running side by side out of each other's folder.
    root_ = fs::temp_directory_path() / ("bamboo-template-data-" + std::to_string(::getpid()));
    // A run that was cut short can leave its folder behind, and the copy below fails on files that
    // already exist.
    fs::remove_all(root_);
    fs::copy(BAMBOO_ASSET_ROOT, root_, fs::copy_options::recursive);
    platform::AssetDatabase::SetRoot(root_);
  }
  void TearDown() override {
    // The root goes back first, so the database doesn't point at a deleted folder.
    platform::AssetDatabase::SetRoot(BAMBOO_ASSET_ROOT);
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_P(TemplateData, IsRefusedNamingFileFieldAndReason) {
  const BadValue& c = GetParam();
  Json json = Json::parse(std::ifstream(root_ / c.file));
  const std::string component = FindComponent(json, c.component);
  // Without this stop an empty result would turn the pointer into a field of the root node, and
  // the wrong place would be changed.
  ASSERT_FALSE(component.empty()) << c.file << " has no " << c.component;
  const std::string pointer = component + c.field;
  // Indexing by pointer creates members that are missing, so a field the template leaves out can
  // be set too. A misspelt field would be added in the same way, not reported here.
  json[Json::json_pointer(pointer)] = c.value;
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is loaded.
  std::ofstream(root_ / c.file) << json.dump(1);

  // Load gets the path without its extension: Prefabs/Katana.json becomes Prefabs/Katana.
  std::string path = fs::path(c.file).replace_extension().string();
  std::string error;
  EXPECT_EQ(platform::AssetDatabase::Load(std::type_index(typeid(platform::Template)), path, &error), nullptr);
  // The whole text is compared, so a changed limit or wording in a loader message has to be
  // changed in the rows below as well.
  EXPECT_EQ(error, std::string(c.file) + ": " + pointer + ": " + c.reason);
}

// The cases are named by index because GoogleTest allows only letters, digits and underscores in
// these names, which rules out file paths and pointers.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateData,
    testing::Values(
        BadValue{"Prefabs/Katana.json", "CylinderCreator", "/chamferSegments", -1, "expected 0 .. 64, got -1"},
        BadValue{"Prefabs/Katana.json", "CylinderCreator", "/chamferSegments", 1000000, "expected 0 .. 64, got 1000000"},
        BadValue{"Prefabs/Fighter.json", "CylinderCreator", "/segments", -1, "expected 3 .. 1024, got -1"},
        BadValue{"Prefabs/Fighter.json", "CylinderCreator", "/segments", 2147483647, "expected 3 .. 1024, got 2147483647"},
        BadValue{"Prefabs/Fighter.json", "CylinderCreator", "/radius", -0.1, "expected 0 .. 10000, got -0.1"},
        BadValue{"Prefabs/Fighter.json", "CylinderCreator", "/height", -2, "expected 0 .. 10000, got -2"},
        BadValue{"Prefabs/Fighter.json", "RigidBody", "/mass", -3, "expected a mass above 0 and at most 1e+06 kg"},
        BadValue{"Prefabs/Fighter.json", "RigidBody", "/mass", 0, "expected a mass above 0 and at most 1e+06 kg"},
        BadValue{"Prefabs/Fighter.json", "CapsuleCollider", "/radius", -0.05, "expected 0 .. 10000, got -0.05"},
        BadValue{"Prefabs/Fighter.json", "ConfigurableJoint", "/angularX/high", -60,
                 "expected at least low (the limits are reversed)"},
        BadValue{"Prefabs/Fighter.json", "ConfigurableJoint", "/angularX/low", -200, "expected -180 .. 180, got -200"},
        BadValue{"Prefabs/Fighter.json", "Ragdoll", "/headSetting/hp", -1, "expected hit points above 0"},
        BadValue{"Prefabs/HitEffect.json", "ParticleEffect", "/burstCount", -1, "expected 0 .. 10000, got -1"},
        BadValue{"Prefabs/HitEffect.json", "ParticleEffect", "/burstCount", 2147483647,
                 "expected 0 .. 10000, got 2147483647"},
        BadValue{"Scene.json", "SoundManager", "/seChannelCount", -1, "expected 0 .. 64, got -1"},
        BadValue{"Scene.json", "SoundManager", "/clipCacheSize", 100000000, "expected 0 .. 4096, got 100000000"},
        BadValue{"Levels/Level0.json", "VirtualCamera", "/fieldOfView", 5, "expected 10 .. 179, got 5"},
        BadValue{"Levels/Level0.json", "VirtualCamera", "/priority", -1, "expected 0 .. 2147483647, got -1"}),
    [](const testing::TestParamInfo<BadValue>& i) { return "Case" + std::to_string(i.index); });

}  // namespace
