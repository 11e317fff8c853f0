/*
 * Feeds broken files and paths to the asset database and checks the exact error lines that come
 * back. The bad templates are a table of text and expected message, written one after another to
 * the same path and loaded afresh. Further tests cover nesting depth, missing files and types,
 * refused paths, and errors that pass through references from one asset to another. A failed load
 * must return null, log one line and leave nothing in the cache. Messages read as file, JSON
 * pointer, reason, and chain when the fault lies in a referenced file.
 */
#include "AssetFixture.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/TemplateBuilder.h"
#include "platform/core/JsonNesting.h"

namespace assets_test {
namespace {

// One row of the table; what labels the case in the test output and takes no part in the check.
struct BadTemplate {
  const char* what;
  std::string json;
  std::string message;  // the one error line expected
};

// Each file is loaded as "Prefabs/Bad": exactly one error, no template, nothing in the scene.
const std::vector<BadTemplate>& BadTemplates() {
  // Pointers follow JSON Pointer escaping: "/" becomes ~1 and "~" becomes ~0, so the key a/b~c
  // shows as a~1b~0c. Number cases pass the target type's limit, not JSON's: 3000000000 is above
  // the int maximum 2147483647, and 1e300 fits a double but not a float. The malformed cases quote
  // the JSON library's own text, so they depend on its wording; in {"name": "x",} the closing
  // brace is character 14.
  static const std::vector<BadTemplate> cases = {
      {"root not an object", R"([1])", "Prefabs/Bad.json: expected an object"},
      {"name not a string", R"({"name": 3})", "Prefabs/Bad.json: /name: expected a string"},
      {"misspelt key", R"({"nmae": "x"})", "Prefabs/Bad.json: /nmae: unknown key"},
      {"active not a bool", R"({"active": 1})", "Prefabs/Bad.json: /active: expected true or false"},
      {"short position", R"({"transform": {"position": [1, 2]}})",
       "Prefabs/Bad.json: /transform/position: expected [x, y, z]"},
      {"quaternion without w", R"({"transform": {"rotation": {"x": 0, "y": 0, "z": 0}}})",
       "Prefabs/Bad.json: /transform/rotation: expected Euler degrees [x, y, z] or a quaternion {x, y, z, w}"},
      {"zero quaternion", R"({"transform": {"rotation": {"x": 0, "y": 0, "z": 0, "w": 0}}})",
       "Prefabs/Bad.json: /transform/rotation: expected Euler degrees [x, y, z] or a quaternion {x, y, z, w}"},
      {"unknown transform key", R"({"transform": {"pos": [0, 0, 0]}})", "Prefabs/Bad.json: /transform/pos: unknown key"},
      {"components not an array", R"({"components": {}})", "Prefabs/Bad.json: /components: expected an array"},
      {"component without type", R"({"components": [{"hp": 1}]})", "Prefabs/Bad.json: /components/0: missing \"type\""},
      {"unknown component type", R"({"components": [{"type": "Nope"}]})",
       "Prefabs/Bad.json: /components/0/type: unknown component type \"Nope\""},
      {"enabled not a bool", R"({"components": [{"type": "TestHealth", "enabled": "no"}]})",
       "Prefabs/Bad.json: /components/0/enabled: expected true or false"},
      {"deep wrong kind",
       R"({"children": [{"name": "A"}, {"name": "B"}, {"name": "C", "components": [{"type": "TestHealth", "hp": "x"}]}]})",
       "Prefabs/Bad.json: /children/2/components/0/hp: expected a number"},
      {"misspelt field", R"({"components": [{"type": "TestHealth", "hpp": 1}]})",
       "Prefabs/Bad.json: /components/0/hpp: unknown field"},
      {"field name needing escapes", R"({"components": [{"type": "TestHealth", "a/b~c": 1}]})",
       "Prefabs/Bad.json: /components/0/a~1b~0c: unknown field"},
      {"fraction for an int", R"({"components": [{"type": "TestHealth", "lives": 2.5}]})",
       "Prefabs/Bad.json: /components/0/lives: expected an integer"},
      {"int out of range", R"({"components": [{"type": "TestHealth", "lives": 3000000000}]})",
       "Prefabs/Bad.json: /components/0/lives: integer out of range"},
      {"float out of range", R"({"components": [{"type": "TestHealth", "hp": 1e300}]})",
       "Prefabs/Bad.json: /components/0/hp: expected a number"},
      {"string for a bool", R"({"components": [{"type": "TestHealth", "armored": "yes"}]})",
       "Prefabs/Bad.json: /components/0/armored: expected true or false"},
      {"number for a string", R"({"components": [{"type": "TestHealth", "label": 1}]})",
       "Prefabs/Bad.json: /components/0/label: expected a string"},
      {"short colour", R"({"components": [{"type": "TestHealth", "tint": [1, 0]}]})",
       "Prefabs/Bad.json: /components/0/tint: expected [r, g, b] or [r, g, b, a]"},
      {"null vector", R"({"components": [{"type": "TestHealth", "size": null}]})",
       "Prefabs/Bad.json: /components/0/size: expected [x, y]"},
      {"record not an object", R"({"components": [{"type": "TestHealth", "setting": 1}]})",
       "Prefabs/Bad.json: /components/0/setting: expected an object"},
      {"misspelt record field", R"({"components": [{"type": "TestHealth", "setting": {"gian": 1}}]})",
       "Prefabs/Bad.json: /components/0/setting/gian: unknown field"},
      {"array not an array", R"({"components": [{"type": "TestHealth", "weights": 1}]})",
       "Prefabs/Bad.json: /components/0/weights: expected an array"},
      {"bad array element", R"({"components": [{"type": "TestHealth", "weights": [1, "a"]}]})",
       "Prefabs/Bad.json: /components/0/weights/1: expected a number"},
      {"dangling object reference", R"({"components": [{"type": "TestLink", "target": "@Missing/Part"}]})",
       "Prefabs/Bad.json: /components/0/target: no object \"@Missing/Part\" in this template"},
      {"referenced object lacks the type",
       R"({"children": [{"name": "Child"}], "components": [{"type": "TestLink", "target": "@Child"}]})",
       "Prefabs/Bad.json: /components/0/target: \"@Child\" has no TestHealth"},
      {"reference without @", R"({"components": [{"type": "TestLink", "anchor": "Child"}]})",
       "Prefabs/Bad.json: /components/0/anchor: expected a reference \"@Path/From/Root\" or null"},
      {"bad reference in an array", R"({"components": [{"type": "TestLink", "points": ["@", "@Nowhere"]}]})",
       "Prefabs/Bad.json: /components/0/points/1: no object \"@Nowhere\" in this template"},
      {"missing asset", R"({"components": [{"type": "TestLink", "prefab": "asset:Prefabs/Nope"}]})",
       "Prefabs/Bad.json: /components/0/prefab: missing asset \"Prefabs/Nope\""},
      {"asset reference escaping the root", R"({"components": [{"type": "TestLink", "prefab": "asset:../Outside"}]})",
       "Prefabs/Bad.json: /components/0/prefab: asset path \"../Outside\" refused: escapes the asset root"},
      {"asset name escaping the root", R"({"components": [{"type": "TestLink", "sounds": ["Hit", "a/../../x"]}]})",
       "Prefabs/Bad.json: /components/0/sounds/1: asset name \"a/../../x\" refused: escapes the asset root"},
      {"absolute asset name", R"({"components": [{"type": "TestLink", "sounds": ["/etc/passwd"]}]})",
       "Prefabs/Bad.json: /components/0/sounds/0: asset name \"/etc/passwd\" refused: absolute path"},
      {"asset name not a string", R"({"components": [{"type": "TestLink", "sounds": [3]}]})",
       "Prefabs/Bad.json: /components/0/sounds/0: expected a string"},
      {"asset reference without prefix", R"({"components": [{"type": "TestLink", "prefab": "Prefabs/Good"}]})",
       "Prefabs/Bad.json: /components/0/prefab: expected \"asset:Path\" or null"},
      {"child not an object", R"({"children": [3]})", "Prefabs/Bad.json: /children/0: expected an object"},
      {"malformed JSON", "{\"name\": \"x\",}",
       "Prefabs/Bad.json: malformed JSON: parse error at line 1, column 14: syntax error while parsing object key - "
       "unexpected '}'; expected string literal"},
      {"empty file", "",
       "Prefabs/Bad.json: malformed JSON: parse error at line 1, column 1: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal"},
  };
  // The table is built on the first call and lives until the program ends, so the reference stays
  // valid.
  return cases;
}

class TemplateErrorTest : public AssetTest {};

TEST_F(TemplateErrorTest, EachBadFileGivesOneErrorNamingFilePointerAndReason) {
  // Makes the case without the "asset:" prefix fail for the prefix alone, since the file it names
  // does exist.
  Write("Prefabs/Good.json", R"({"name": "Good"})");
  // "../Outside" would lead here if it were taken relative to Prefabs. Asset paths start at the
  // root, so it is refused as leaving it.
  Write("Outside.json", R"({})");
  for (const auto& c : BadTemplates()) {
    SCOPED_TRACE(c.what);
    Write("Prefabs/Bad.json", c.json);
    // The cases share one path, so nothing cached by an earlier case may answer for this one.
    AssetDatabase::Clear();
    // A new capture per case, so that the lines of earlier cases do not count.
    LogCapture log;
    EXPECT_EQ(AssetDatabase::Load<Template>("Prefabs/Bad"), nullptr);
    // Comparing the whole list checks the text and also that no second error follows the first.
    EXPECT_EQ(Errors(log), std::vector<std::string>{c.message});
    EXPECT_FALSE(AssetDatabase::IsCached("Prefabs/Bad"));
  }
  EXPECT_EQ(HookCounts::created, 0);  // the check builds nothing that comes alive
}

// `levels` of single children below the root, the deepest carrying a TestHealth.
std::string Nested(int levels) {
  // Nested(0) is the bare leaf; Nested(1) is {"children": [leaf]}. Each level adds an object and
  // an array, so two levels of JSON nesting. Objects above the leaf have no name.
  std::string json;
  for (int i = 0; i < levels; ++i) json += R"({"children": [)";
  json += R"({"name": "Deepest", "components": [{"type": "TestHealth"}]})";
  for (int i = 0; i < levels; ++i) json += "]}";
  return json;
}

TEST_F(TemplateErrorTest, ChildrenNestedBeyondTheLimitAreRefusedNotLeftToOverflowTheStack) {
  // Read from the builder's header, so the test follows the limit when it changes.
  constexpr int limit = detail::kMaxTemplateDepth;
  // Exactly at the limit is still allowed; the first case below goes one level further and is
  // refused.
  Write("Prefabs/Deep.json", Nested(limit));
  auto deep = AssetDatabase::Load<Template>("Prefabs/Deep");
  ASSERT_NE(deep, nullptr);
  Scene scene;
  SceneObject* root = Instantiate(scene, *deep);
  ASSERT_NE(root, nullptr);
  SceneObject* o = root;
  // Walks down by index, because the objects on the way were given no names to search for.
  for (int i = 0; i < limit; ++i) o = &o->Child(0);
  EXPECT_EQ(o->Name(), "Deepest");
  EXPECT_EQ(HookCounts::created, 1);

  // children(2) gives "/children/0/children/0". For a tree just over the limit the pointer names
  // the first object too deep. For the 20000 levels the JSON limit strikes first, and since each
  // step in the pointer uses two JSON levels, it has kMaxJsonDepth / 2 steps.
  const auto children = [](int n) {
    std::string pointer;
    for (int i = 0; i < n; ++i) pointer += "/children/0";
    return pointer;
  };
  // 20000 levels overflowed the builder's stack under AddressSanitizer before there was a limit;
  // that deep, the JSON text itself is refused (two JSON levels per level of children) before
  // it is parsed.
  const std::pair<int, std::string> cases[] = {
      {limit + 1, children(limit + 1) + ": nested deeper than " + std::to_string(limit) + " levels"},
      {20000, children(kMaxJsonDepth / 2) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"},
  };
  for (const auto& [levels, error] : cases) {
    Write("Prefabs/Bad.json", Nested(levels));
    AssetDatabase::Clear();
    LogCapture log;
    EXPECT_EQ(AssetDatabase::Load<Template>("Prefabs/Bad"), nullptr);
    EXPECT_EQ(Errors(log), std::vector<std::string>{"Prefabs/Bad.json: " + error});
  }
}

TEST_F(TemplateErrorTest, MissingFileAndUnregisteredTypeAreReported) {
  LogCapture log;
  EXPECT_EQ(AssetDatabase::Load<Template>("Levels/Nope"), nullptr);
  // A type of its own that no loader was registered for; the second load fails for that reason and
  // never gets to the missing file.
  struct Unregistered : Asset {};
  EXPECT_EQ(AssetDatabase::Load<Unregistered>("Levels/Nope"), nullptr);
  // ASSERT, because the checks below index both lines.
  ASSERT_EQ(Errors(log).size(), 2u);
  EXPECT_EQ(Errors(log)[0], "Levels/Nope.json: no such file");
  // Compares the start alone; how the type is printed after it is left open.
  EXPECT_EQ(Errors(log)[1].rfind("Levels/Nope: no loader registered for ", 0), 0u) << Errors(log)[1];
}

TEST_F(TemplateErrorTest, PathsThatCouldLeaveTheRootAreRefused) {
  // A real file beside the root, reachable by the first spellings if they were followed.
  Write("Sub/Inner.json", R"({"name": "Inner"})");
  // Built from the root's name, which holds the process id, so test processes running side by side
  // do not share the file.
  const std::filesystem::path outside = root_.parent_path() / (root_.filename().string() + "-outside.json");
  std::ofstream(outside) << R"({"name": "Outside"})";
  struct Case {
    // The default lets rows leave out shown; an empty value means that the message prints the path
    // unchanged.
    std::string path, reason, shown = {};  // shown: how the message prints the path, when not as is
  };
  // The last path needs its length given, since a plain C string would end at the NUL: 9
  // characters of "Sub/Inner", the NUL and "x" make 11. The message prints that NUL as the visible
  // text \x00. The first two rows lead to the file beside the root, the second after stepping into
  // Sub and out again.
  const std::vector<Case> cases = {
      {"../" + root_.filename().string() + "-outside", "escapes the asset root"},
      {"Sub/../../" + root_.filename().string() + "-outside", "escapes the asset root"},
      {(root_ / "Sub/Inner").string(), "absolute path"},
      {"Sub\\Inner", "backslash in path (use /)"},
      {"Sub//Inner", "empty path segment"},
      {"Sub/Inner/", "empty path segment"},
      {"./Sub/Inner", "\".\" segment"},
      {"", "empty path"},
      {std::string("Sub/Inner\0x", 11), "NUL in path", "Sub/Inner\\x00x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    EXPECT_EQ(AssetDatabase::Load<Template>(c.path), nullptr);
    auto async = AssetDatabase::LoadAsync<Template>(c.path);
    // A refused path is done at once, with no Update call in between, and its result is null.
    EXPECT_TRUE(async->IsDone());
    EXPECT_EQ(async->Result(), nullptr);
    const std::string line = "asset path \"" + (c.shown.empty() ? c.path : c.shown) + "\" refused: " + c.reason;
    // The same line twice: one from Load, one from LoadAsync. It is read before Exists is called,
    // so the count covers the two loads alone.
    EXPECT_EQ(Errors(log), (std::vector<std::string>{line, line}));
    EXPECT_FALSE(AssetDatabase::Exists(typeid(Template), c.path));
  }
  EXPECT_NE(AssetDatabase::Load<Template>("Sub/Inner"), nullptr);  // the plain spelling works
  // The file lies beside the root, so TearDown's removal of root_ would not take it along.
  std::filesystem::remove(outside);
}

TEST_F(TemplateErrorTest, DataAssetErrorsNameTheFileAndFieldOfTheReferencedAsset) {
  Write("Bad.json", R"({"components": [{"type": "TestHealth", "hp": "x"}]})");
  // The fault is one file away: the message starts with this table's /prefab and goes on with
  // Bad.json's own pointer and reason.
  Write("Table.json", R"({"names": ["A"], "prefab": "asset:Bad"})");
  Write("Typo.json", R"({"names": ["A"], "setting": {"gain": 2, "stesp": 1}})");
  // Loading A needs B, and B needs A, which is still being loaded. The load stops there with an
  // error instead of recursing without end, and the message follows the chain A, B, A.
  Write("Loop/A.json", R"({"next": "asset:Loop/B"})");
  Write("Loop/B.json", R"({"next": "asset:Loop/A"})");
  LogCapture log;
  EXPECT_EQ(AssetDatabase::Load<TestTable>("Table"), nullptr);
  EXPECT_EQ(AssetDatabase::Load<TestTable>("Typo"), nullptr);
  EXPECT_EQ(AssetDatabase::Load<TestTable>("Loop/A"), nullptr);
  EXPECT_EQ(Errors(log), (std::vector<std::string>{
                             "Table.json: /prefab: Bad.json: /components/0/hp: expected a number",
                             "Typo.json: /setting/stesp: unknown field",
                             "Loop/A.json: /next: Loop/B.json: /next: Loop/A.json: refers back to itself through its "
                             "references",
                         }));
  // Neither the assets asked for nor those they refer to stay behind after a failure.
  EXPECT_EQ(AssetDatabase::CachedCount(), 0u);
}

}  // namespace
}  // namespace assets_test
