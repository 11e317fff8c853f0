// The template reader: the fuzz bytes are a template file under a scratch asset root, loaded
// (structure, component types, fields, references checked), then instantiated twice into a real
// scene, dumped, and torn down with the scene.
#include <cstddef>
#include <cstdint>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/FieldDump.h"
#include "platform/assets/Instantiate.h"
#include "platform/input/RegisterInput.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RegisterRender.h"
#include "platform/scene/Scene.h"
#include "tests/fuzz/FuzzProbe.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace platform;

namespace {

// Dumps every component below `object`: the dump walks the same fields the reader filled.
size_t DumpTree(const SceneObject& root, const SceneObject& object) {
  size_t bytes = 0;
  for (int i = 0; i < object.ComponentCount(); ++i) {
    FieldDumper dumper(&root);
    object.ComponentAt(i).VisitFields(dumper);
    bytes += dumper.Result().dump().size();
  }
  for (int i = 0; i < object.ChildCount(); ++i) bytes += DumpTree(root, object.Child(i));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  const auto root = fuzz::ScratchDir() / "Resources";
  // Assets a fuzzed template may refer to by "asset:".
  fuzz::WriteFile(root / "Materials/Skin.json", R"({"shader": "Lit", "colors": {"_BaseColor": [0.9, 0.8, 0.7]}})");
  fuzz::WriteFile(root / "Profiles/Grey.json", R"({"colorAdjustments": {"saturation": -100}})");
  fuzz::WriteFile(root / "Prefabs/Katana.json",
                  R"({"name": "Katana", "components": [{"type": "FuzzProbe", "hp": 3, "peer": "@"}],)"
                  R"( "children": [{"name": "Tip", "transform": {"position": [0, 0, 1]}}]})");
  AssetDatabase::SetRoot(root);
  RegisterRenderComponents();
  RegisterPhysicsComponents();
  RegisterInputComponents();
  RegisterRenderAssets();
  ComponentRegistry::Register<fuzz::FuzzProbe>(fuzz::FuzzProbe::kTypeName);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto root = AssetDatabase::Root();
  fuzz::WriteFile(root / "Fuzz.json", data, size);
  AssetDatabase::Unload("Fuzz");
  {
    std::shared_ptr<Template> t = AssetDatabase::Load<Template>("Fuzz");
    if (t) {
      Scene scene;
      if (SceneObject* first = Instantiate(scene, *t)) {
        DumpTree(*first, *first);
        if (SceneObject* second = Instantiate(*t, {1, 2, 3}, Quaternion::Euler({0, 90, 0}), first->transform()))
          DumpTree(*first, *second);
      }
    }
  }
  AssetDatabase::Unload("Fuzz");
  return 0;
}
