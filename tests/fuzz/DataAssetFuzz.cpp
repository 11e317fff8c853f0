// A data asset read through FieldVisitor: the fuzz bytes are "LevelTable.json", read as a table
// shaped like the game's level table (names, nested settings, arrays of records, asset references,
// a reference to another table). A table that loads is dumped, written back and read again: the
// second read must give the same dump. Its level names are then used as asset paths, as the game
// does, so names that try to leave the asset root go through the path check.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/FieldDump.h"
#include "platform/render/RegisterRender.h"
#include "tests/fuzz/FuzzProbe.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace platform;

namespace {

struct CameraSetting {
  float blendTime = 0.5f;  // in s
  float fieldOfView = 60;  // vertical, in degrees
  Vector3 offset{0, 2, -4};
  Quaternion tilt{};
  void VisitFields(FieldVisitor& v) {
    v("blendTime", blendTime);
    v("fieldOfView", fieldOfView);
    v("offset", offset);
    v("tilt", tilt);
  }
};

struct PartLook {
  std::string part;
  Color tint{1, 1, 1, 1};
  std::shared_ptr<Material> material;
  void VisitFields(FieldVisitor& v) {
    v("part", part);
    v("tint", tint);
    v("material", material);
  }
};

struct FighterSetting {
  int hp = 100;
  float mass = 60;  // in kg
  bool mirrored = false;
  std::shared_ptr<Material> aliveMaterial, deadMaterial;
  std::vector<PartLook> looks;
  std::vector<float> hitScales;
  void VisitFields(FieldVisitor& v) {
    v("hp", hp);
    v("mass", mass);
    v("mirrored", mirrored);
    v("aliveMaterial", aliveMaterial);
    v("deadMaterial", deadMaterial);
    v("looks", looks);
    v("hitScales", hitScales);
  }
};

class FuzzLevelTable : public DataAsset {
 public:
  static constexpr const char* kTypeName = "FuzzLevelTable";

  std::vector<std::string> levelNames{"Level0"};
  CameraSetting cameraSetting;
  std::shared_ptr<Template> playerRagdollPrefab, enemyRagdollPrefab, katanaPrefab;
  FighterSetting playerSetting, enemySetting;
  std::vector<CameraSetting> cameraCuts;
  std::vector<std::vector<int>> waves;
  std::shared_ptr<FuzzLevelTable> next;  // may lead back to this very file

  void VisitFields(FieldVisitor& v) override {
    v("levelNames", levelNames);
    v("cameraSetting", cameraSetting);
    v("playerRagdollPrefab", playerRagdollPrefab);
    v("playerSetting", playerSetting);
    v("enemyRagdollPrefab", enemyRagdollPrefab);
    v("enemySetting", enemySetting);
    v("katanaPrefab", katanaPrefab);
    v("cameraCuts", cameraCuts);
    v("waves", waves);
    v("next", next);
  }
};

std::string Dump(FuzzLevelTable& table) {
  FieldDumper dumper;
  table.VisitFields(dumper);
  return dumper.Result().dump();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  const auto root = fuzz::ScratchDir() / "Resources";
  fuzz::WriteFile(root / "Materials/Skin.json", R"({"shader": "Lit", "colors": {"_BaseColor": [0.9, 0.8, 0.7]}})");
  fuzz::WriteFile(root / "Materials/Dead.json", R"({"colors": {"_BaseColor": [0.3, 0.3, 0.3, 1]}})");
  fuzz::WriteFile(root / "Prefabs/Fighter.json", R"({"components": [{"type": "FuzzProbe", "peer": "@"}]})");
  fuzz::WriteFile(root / "Prefabs/Katana.json", R"({"name": "Katana", "children": [{"name": "Tip"}]})");
  fuzz::WriteFile(root / "Levels/Level0.json", R"({"name": "Level0", "components": [{"type": "FuzzProbe"}]})");
  fuzz::WriteFile(root / "Tables/Other.json", R"({"levelNames": ["Level0", "Level0"]})");
  AssetDatabase::SetRoot(root);
  RegisterRenderAssets();
  ComponentRegistry::Register<fuzz::FuzzProbe>(fuzz::FuzzProbe::kTypeName);
  AssetDatabase::RegisterDataAsset<FuzzLevelTable>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto root = AssetDatabase::Root();
  fuzz::WriteFile(root / "LevelTable.json", data, size);
  // The copy read back is written below; none may be left for the fuzzed table to refer to.
  std::error_code ec;
  std::filesystem::remove(root / "Again.json", ec);
  AssetDatabase::Unload("LevelTable");
  AssetDatabase::Unload("Again");
  {
    std::shared_ptr<FuzzLevelTable> table = AssetDatabase::Load<FuzzLevelTable>("LevelTable");
    if (table) {
      const std::string first = Dump(*table);
      fuzz::WriteFile(root / "Again.json", first);
      AssetDatabase::Unload("Again");
      std::string error;
      auto again = std::dynamic_pointer_cast<FuzzLevelTable>(
          AssetDatabase::Load(std::type_index(typeid(FuzzLevelTable)), "Again", &error));
      if (!again) fuzz::Fail("a dumped level table does not read back: " + error + "\n" + first);
      if (Dump(*again) != first) fuzz::Fail("a dumped level table reads back different:\n" + first);
      for (const std::string& name : table->levelNames) AssetDatabase::Load<Template>("Levels/" + name);
    }
  }
  AssetDatabase::Unload("LevelTable");
  AssetDatabase::Unload("Again");
  return 0;
}
