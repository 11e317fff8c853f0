/*
 * Gives asset tests a scratch directory, sample types that cover the field kinds, and a way to
 * read logged errors. AssetTest points the static AssetDatabase at the directory and registers the
 * types before a test body runs; the body then writes files, loads them and looks at the results.
 * Component hooks add to counters shared by the whole program. Database and counters outlive a
 * single test, so SetUp resets the counters and TearDown clears the database.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace assets_test {

using namespace platform;

// Counts hooks across all test components, so a test can tell that nothing ran.
struct HookCounts {
  // Static inline members can be defined in a header and still be one copy for the test sources
  // that include it.
  static inline int created = 0;
  static inline int destroyed = 0;
  static void Reset() { created = destroyed = 0; }
};

// Has no kTypeName and is not registered: it is reached as a field of another type, so its keys
// sit one level deeper, as in /components/0/setting/gain.
struct Setting {
  float gain = 1;
  int steps = 2;
  void VisitFields(FieldVisitor& v) {
    v("gain", gain);
    v("steps", steps);
  }
};

// Every plain field kind, a nested record and an array.
struct TestHealth : Component {
  static constexpr const char* kTypeName = "TestHealth";
  float hp = 100;
  int lives = 3;
  bool armored = false;
  std::string label = "none";
  Vector2 size{1, 1};
  Vector3 offset{};
  Quaternion tilt{};
  Color tint = Color::White();
  Setting setting;
  std::vector<float> weights;
  void VisitFields(FieldVisitor& v) override {
    v("hp", hp);
    v("lives", lives);
    v("armored", armored);
    v("label", label);
    v("size", size);
    v("offset", offset);
    v("tilt", tilt);
    v("tint", tint);
    v("setting", setting);
    v("weights", weights);
  }
  void OnCreate() override { ++HookCounts::created; }
  void OnDestroy() override { ++HookCounts::destroyed; }
};

// TestLink holds a shared_ptr to this type before its definition; a declaration is enough for
// that.
struct TestTable;

// References: to objects of the same template and to assets.
struct TestLink : Component {
  static constexpr const char* kTypeName = "TestLink";
  Ref<TestHealth> target;
  Ref<Transform> anchor;
  std::vector<Ref<Transform>> points;
  std::shared_ptr<Template> prefab;
  std::shared_ptr<TestTable> table;
  std::vector<std::string> sounds;  // names looked up later under some folder
  bool targetSetAtCreate = false;
  void VisitFields(FieldVisitor& v) override {
    v("target", target);
    v("anchor", anchor);
    v("points", points);
    v("prefab", prefab);
    v("table", table);
    // AssetNames, unlike a plain string array, also checks each entry as a path: "a/../../x" is
    // refused at load.
    v.AssetNames("sounds", sounds);
  }
  void OnCreate() override {
    // Noted here because a look at target after the build could not tell whether it was set before
    // or after this hook.
    targetSetAtCreate = static_cast<bool>(target);
    ++HookCounts::created;
  }
  void OnDestroy() override { ++HookCounts::destroyed; }
};

// A data asset in the level table's manner.
struct TestTable : DataAsset {
  static constexpr const char* kTypeName = "TestTable";
  std::vector<std::string> names{"Level0"};
  Setting setting;
  std::shared_ptr<Template> prefab;
  // Pointing at its own type lets two files refer to each other, which the reference loop test
  // needs.
  std::shared_ptr<TestTable> next;
  void VisitFields(FieldVisitor& v) override {
    v("names", names);
    v("setting", setting);
    v("prefab", prefab);
    v("next", next);
  }
};

// A fresh asset root per test, with the test types registered.
class AssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart, and the test name separates
    // tests within one.
    root_ = std::filesystem::temp_directory_path() /
            ("bamboo-assets-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    AssetDatabase::SetRoot(root_);
    ComponentRegistry::Register<TestHealth>("TestHealth");
    ComponentRegistry::Register<TestLink>("TestLink");
    AssetDatabase::RegisterDataAsset<TestTable>();
    HookCounts::Reset();
  }
  void TearDown() override {
    AssetDatabase::Clear();
    std::filesystem::remove_all(root_);
  }

  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::path file = root_ / relative;
    // An ofstream does not create missing directories. The temporary stream closes at the end of
    // its statement, so the file is complete before a load follows.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // The error lines logged so far.
  static std::vector<std::string> Errors(const LogCapture& log) {
    // Warnings and plain messages are left out; the rest keeps the order in which it was logged.
    std::vector<std::string> out;
    for (const auto& e : log.Entries())
      if (e.level == LogLevel::Error || e.level == LogLevel::Exception) out.push_back(e.text);
    return out;
  }

  std::filesystem::path root_;
};

}  // namespace assets_test
