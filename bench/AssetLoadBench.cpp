// Template loading (parse + full check) and instantiation of a fighter-sized tree, and one durable
// preference write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/assets/Instantiate.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"

namespace {

using namespace platform;
using Json = nlohmann::ordered_json;

struct BenchPart : Component {
  float hp = 100;
  Vector3 axis{1, 0, 0};
  Color tint = Color::White();
  Ref<Transform> parentBone;
  // Binds each JSON key to its field; a key left out of a part, as in the root's, leaves the
  // default above.
  void VisitFields(FieldVisitor& v) override {
    v("hp", hp);
    v("axis", axis);
    v("tint", tint);
    v("parentBone", parentBone);
  }
};

// A chain of `segments` objects, each with a part referring to its parent's transform.
Json Chain(int segments) {
  Json root = {{"name", "Fighter"}, {"components", Json::array({{{"type", "BenchPart"}}})}};
  Json* node = &root;
  std::string path;
  // The root counts as one segment, so Chain(12) adds S0 to S10, with hp 50 to 60.
  for (int i = 0; i < segments - 1; ++i) {
    std::string name = std::string("S").append(std::to_string(i));
    // parentBone is built before path grows, so it names the parent: "@" for S0 (the root), "@S0"
    // for S1, "@S0/S1" for S2.
    Json child = {{"name", name},
                  {"transform", {{"position", {0, 0.2, 0}}, {"rotation", {0, 10, 0}}}},
                  {"components", Json::array({{{"type", "BenchPart"}, {"hp", 50 + i}, {"tint", {1, 0.5, 0.5}},
                                               {"parentBone", std::string("@").append(path)}}})}};
    if (!path.empty()) path += '/';
    path += name;
    (*node)["children"] = Json::array({child});
    // The array holds a copy of child, so the next level must be attached to that stored copy, not
    // to the local.
    node = &(*node)["children"][0];
  }
  return root;
}

struct Root {
  std::filesystem::path dir;
  Root() {
    dir = std::filesystem::temp_directory_path() / ("bamboo-asset-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Prefabs");
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // benchmark loads it.
    std::ofstream(dir / "Prefabs/Fighter.json") << Chain(12).dump(2);
    AssetDatabase::SetRoot(dir);
    ComponentRegistry::Register<BenchPart>("BenchPart");
  }
  ~Root() { std::filesystem::remove_all(dir); }
};

Root& TheRoot() {
  // Built on the first call and shared by the benchmarks; its destructor removes the folder at
  // normal exit.
  static Root r;
  return r;
}

void BM_LoadFighterTemplate(benchmark::State& state) {
  TheRoot();
  for (auto _ : state) {
    // Without this, later iterations could time a cached template instead of a parse.
    AssetDatabase::Clear();
    benchmark::DoNotOptimize(AssetDatabase::Load<Template>("Prefabs/Fighter"));
  }
}
BENCHMARK(BM_LoadFighterTemplate);

void BM_InstantiateFighter(benchmark::State& state) {
  TheRoot();
  auto t = AssetDatabase::Load<Template>("Prefabs/Fighter");
  Scene scene;
  for (auto _ : state) {
    SceneObject* o = Instantiate(scene, *t);
    benchmark::DoNotOptimize(o);
    scene.RunPendingStarts();  // as the next frame would
    // Teardown is timed too, and keeps trees from piling up across iterations.
    scene.Destroy(*o);
    scene.EndOfFrame();
  }
}
BENCHMARK(BM_InstantiateFighter);

void BM_DurablePreferenceWrite(benchmark::State& state) {
  Preferences::Open(TheRoot().dir / "data");
  int i = 0;
  // Counting up makes each write in a run differ from the one before.
  for (auto _ : state) Preferences::SetInt("levelIndex", ++i);
}
BENCHMARK(BM_DurablePreferenceWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
