/*
 * Builds scene objects from template files and checks placement, field values, references, hook
 * timing, cleanup after a failure and the dump back to JSON. The fixture writes a fighter template
 * and the asset it names, loads it once, and offers a moved and turned parent to build under.
 * Tests then call an Instantiate overload and inspect the tree it returns. Hook counts come from
 * the shared HookCounts, so a test that builds twice must reset them in between if it wants to
 * count the second build alone.
 */
#include <cmath>

#include "AssetFixture.h"
#include "platform/assets/FieldDump.h"
#include "platform/assets/Instantiate.h"

namespace assets_test {
namespace {

// An absolute tolerance, since positions that pass through a rotated parent pick up rounding
// errors.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}
// q and -q are the same rotation and their dot product is -1, hence the fabs. The dot is the
// cosine of half the angle between the two: 1 - cos(h) = 1e-5 gives h of about 0.26 degrees, so
// rotations up to about 0.5 degrees apart still pass.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
  EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-5f);
}

// A fighter-like tree: references to the root, to a nested object's transform, and to an asset.
const char* kFighter = R"({
  "name": "Fighter",
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [
    {"type": "TestHealth", "hp": 55.5, "lives": -2, "armored": true, "label": "ronin", "size": [3, 4],
     "offset": [0.5, 0, -1], "tilt": {"x": 0, "y": 0, "z": 0.7071068, "w": 0.7071068}, "tint": [0.1, 0.2, 0.3],
     "setting": {"gain": 4}, "weights": [1, 2.5]},
    {"type": "TestLink", "target": "@", "anchor": "@Body/Arm", "points": ["@", "@Body"], "prefab": "asset:Prefabs/Katana",
     "sounds": ["Hit", "Sub/Hit2"]}
  ],
  "children": [
    {"name": "Body", "transform": {"position": [0, 1, 0]}, "children": [
      {"name": "Arm", "active": false, "components": [{"type": "TestHealth", "enabled": false}]}
    ]}
  ]
})";

class InstantiateTest : public AssetTest {
 protected:
  void SetUp() override {
    // Must come first: until it has run, root_ is empty and the test types are not registered.
    AssetTest::SetUp();
    Write("Prefabs/Fighter.json", kFighter);
    // Has to exist before the fighter is loaded, because a template that names a missing asset is
    // refused at load.
    Write("Prefabs/Katana.json", R"({"name": "Katana"})");
    parentObject_ = &scene_.CreateObject("Parent");
    // Moved and turned so that local and world placement differ; under a parent at the origin a
    // mix-up of the two would go unseen.
    parentObject_->transform().SetPosition({10, 0, 0});
    parentObject_->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    fighter_ = AssetDatabase::Load<Template>("Prefabs/Fighter");
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can dereference
    // fighter_ without a check.
    ASSERT_NE(fighter_, nullptr);
  }

  Scene scene_;
  SceneObject* parentObject_ = nullptr;
  std::shared_ptr<Template> fighter_;
};

TEST_F(InstantiateTest, UnderAParentKeepsTheTemplatesLocalPlacement) {
  SceneObject* o = Instantiate(*fighter_, parentObject_->transform());
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->Parent(), parentObject_);
  EXPECT_EQ(o->Name(), "Fighter");
  ExpectNear(o->transform().LocalPosition(), {1, 2, 3});
  ExpectSameRotation(o->transform().LocalRotation(), Quaternion::Euler(0, 90, 0));
  ExpectNear(o->transform().LocalScale(), {2, 2, 2});
  // The local numbers stay (1, 2, 3) while the world position takes in the parent's offset and
  // turn.
  ExpectNear(o->transform().Position(), parentObject_->transform().TransformPoint({1, 2, 3}));
  ExpectNear(o->Find("Body")->transform().LocalPosition(), {0, 1, 0});
}

TEST_F(InstantiateTest, AtAWorldPoseUnderARotatedParent) {
  const Quaternion rot = Quaternion::Euler(0, 45, 0);
  // This overload takes a world pose, which replaces the template's own position and rotation.
  // Scale is not part of the pose, so (2, 2, 2) still comes from the file.
  SceneObject* o = Instantiate(*fighter_, Vector3{5, 6, 7}, rot, parentObject_->transform());
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->Parent(), parentObject_);
  ExpectNear(o->transform().Position(), {5, 6, 7});
  ExpectSameRotation(o->transform().Rotation(), rot);
  ExpectNear(o->transform().LocalScale(), {2, 2, 2});
}

TEST_F(InstantiateTest, AsARootOfTheScene) {
  // The parent object is already a root, so the test compares with the count before instead of a
  // fixed number.
  const int before = scene_.RootCount();
  SceneObject* o = Instantiate(scene_, *fighter_);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(scene_.RootCount(), before + 1);
  EXPECT_EQ(o->Parent(), nullptr);
  // Without a parent, local and world placement are the same, so the file's (1, 2, 3) appears as
  // the world position.
  ExpectNear(o->transform().Position(), {1, 2, 3});
  SceneObject* placed = Instantiate(scene_, *fighter_, Vector3{0, 0, 9}, Quaternion::Identity());
  ASSERT_NE(placed, nullptr);
  ExpectNear(placed->transform().Position(), {0, 0, 9});
}

TEST_F(InstantiateTest, FieldsReferencesAndAssetsAreSetBeforeTheHooksRun) {
  SceneObject* o = Instantiate(*fighter_, parentObject_->transform());
  ASSERT_NE(o, nullptr);
  auto* health = o->GetComponent<TestHealth>();
  auto* link = o->GetComponent<TestLink>();
  ASSERT_NE(health, nullptr);
  ASSERT_NE(link, nullptr);
  EXPECT_FLOAT_EQ(health->hp, 55.5f);
  EXPECT_EQ(health->lives, -2);
  EXPECT_TRUE(health->armored);
  EXPECT_EQ(health->label, "ronin");
  EXPECT_EQ(link->sounds, (std::vector<std::string>{"Hit", "Sub/Hit2"}));
  EXPECT_FLOAT_EQ(health->size.y, 4);
  ExpectNear(health->offset, {0.5f, 0, -1});
  // z = w = 0.7071068 is the sine and cosine of 45 degrees, half of a 90 degree turn about z.
  ExpectSameRotation(health->tilt, Quaternion::Euler(0, 0, 90));
  EXPECT_FLOAT_EQ(health->tint.b, 0.3f);
  EXPECT_FLOAT_EQ(health->tint.a, 1);  // [r, g, b] means opaque
  EXPECT_FLOAT_EQ(health->setting.gain, 4);
  EXPECT_EQ(health->setting.steps, 2);  // absent: the default stays
  EXPECT_EQ(health->weights, (std::vector<float>{1, 2.5f}));

  EXPECT_EQ(link->target.Get(), health);  // "@" is the root
  SceneObject* arm = o->Find("Body/Arm");
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(link->anchor.Get(), &arm->transform());
  ASSERT_EQ(link->points.size(), 2u);
  EXPECT_EQ(link->points[0].Get(), &o->transform());
  EXPECT_EQ(link->points[1].Get(), &o->Find("Body")->transform());
  // The value was stored inside OnCreate, so it shows that references are resolved before the
  // hooks run.
  EXPECT_TRUE(link->targetSetAtCreate);
  // Compares pointers: the instance shares the cached asset and has no copy of its own.
  EXPECT_EQ(link->prefab, AssetDatabase::Load<Template>("Prefabs/Katana"));
  EXPECT_EQ(link->table, nullptr);

  // Hooks: the two root components came alive; the inactive arm's did not, and stays disabled.
  EXPECT_EQ(HookCounts::created, 2);
  EXPECT_FALSE(arm->ActiveSelf());
  EXPECT_FALSE(arm->GetComponent<TestHealth>()->Enabled());
  // The arm's entry gives no hp, so the default from the struct stays, not the root's 55.5.
  EXPECT_EQ(arm->GetComponent<TestHealth>()->hp, 100);
}

TEST_F(InstantiateTest, EachInstanceRefersToItsOwnObjects) {
  SceneObject* a = Instantiate(scene_, *fighter_);
  SceneObject* b = Instantiate(scene_, *fighter_);
  ASSERT_TRUE(a && b);
  auto* linkA = a->GetComponent<TestLink>();
  auto* linkB = b->GetComponent<TestLink>();
  SceneObject* armB = b->Find("Body/Arm");
  ASSERT_TRUE(linkA && linkB && armB);
  // Both trees come from one template, so a reference resolved once and kept there would make the
  // second link point into the first tree.
  EXPECT_EQ(linkA->target.Raw(), a->GetComponent<TestHealth>());
  EXPECT_EQ(linkB->target.Raw(), b->GetComponent<TestHealth>());
  EXPECT_EQ(linkB->anchor.Raw(), &armB->transform());
  EXPECT_TRUE(linkA->target && linkB->anchor);
}

TEST_F(InstantiateTest, AnInactiveRootStaysInactiveAndUnborn) {
  Write("Prefabs/Sleeping.json", R"({"active": false, "components": [{"type": "TestHealth"}]})");
  auto t = AssetDatabase::Load<Template>("Prefabs/Sleeping");
  ASSERT_NE(t, nullptr);
  SceneObject* o = Instantiate(scene_, *t);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->Name(), "Sleeping");  // no name: the file's
  EXPECT_FALSE(o->ActiveSelf());
  EXPECT_EQ(HookCounts::created, 0);
  // The first activation runs the hook that the build held back, taking the count from 0 to 1.
  o->SetActive(true);
  EXPECT_EQ(HookCounts::created, 1);
}

TEST_F(InstantiateTest, InstantiateAsGivesTheRootsComponentOrBuildsNothing) {
  TestHealth* h = InstantiateAs<TestHealth>(*fighter_, parentObject_->transform());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->object().Parent(), parentObject_);
  // The build above already ran two OnCreate hooks; from here on the count belongs to the refused
  // build alone.
  HookCounts::Reset();

  Write("Prefabs/Plain.json", R"({"components": [{"type": "TestHealth"}]})");
  auto plain = AssetDatabase::Load<Template>("Prefabs/Plain");
  ASSERT_NE(plain, nullptr);
  const int children = parentObject_->ChildCount();
  LogCapture log;
  // The root has a TestHealth but no TestLink. The unchanged child count and the zero hook count
  // below show that the refusal leaves no object behind and wakes no component.
  EXPECT_EQ(InstantiateAs<TestLink>(*plain, parentObject_->transform()), nullptr);
  EXPECT_EQ(Errors(log), std::vector<std::string>{"Prefabs/Plain.json: the root has no TestLink"});
  EXPECT_EQ(parentObject_->ChildCount(), children);
  EXPECT_EQ(HookCounts::created, 0);
}

TEST_F(InstantiateTest, AFailureLeavesNothingHalfBuilt) {
  // Valid when loaded; the table it refers to is broken afterwards, so the build fails late,
  // after objects and components were made.
  Write("Tables/T.json", R"({"names": ["A"]})");
  Write("Prefabs/Late.json", R"({"components": [{"type": "TestHealth"}],
    "children": [{"name": "C", "components": [{"type": "TestHealth"}, {"type": "TestLink", "table": "asset:Tables/T"}]}]})");
  auto late = AssetDatabase::Load<Template>("Prefabs/Late");
  ASSERT_NE(late, nullptr);
  // Cuts the JSON short under an unchanged path. The build sees this because loading the template
  // did not leave the table in the cache; had it done so, both builds below would succeed.
  Write("Tables/T.json", R"({"names": ["A"],)");
  const int roots = scene_.RootCount();
  const int children = parentObject_->ChildCount();
  LogCapture log;
  EXPECT_EQ(Instantiate(*late, parentObject_->transform()), nullptr);
  EXPECT_EQ(Instantiate(scene_, *late), nullptr);
  // One line from each of the two overloads; ASSERT, because the next check indexes into the list.
  ASSERT_EQ(Errors(log).size(), 2u);
  // rfind with position 0 is a starts-with test: 0 on a match, npos otherwise. The parser's own
  // wording after the prefix is left open. The prefix chains the template file, the pointer to the
  // field, and the file that failed.
  EXPECT_EQ(Errors(log)[0].rfind("Prefabs/Late.json: /children/0/components/1/table: Tables/T.json: malformed JSON: ", 0),
            0u)
      << Errors(log)[0];
  EXPECT_EQ(scene_.RootCount(), roots);
  EXPECT_EQ(parentObject_->ChildCount(), children);
  EXPECT_EQ(scene_.FindObjectsOfType<TestHealth>().size(), 0u);
  // Gives work put off to the end of the frame a chance to run, so that a late hook would show in
  // the counts below.
  scene_.EndOfFrame();
  EXPECT_EQ(HookCounts::created, 0);
  EXPECT_EQ(HookCounts::destroyed, 0);
}

TEST_F(InstantiateTest, DumpWritesTheTemplateFormBackAndReadsTheSame) {
  SceneObject* o = Instantiate(scene_, *fighter_);
  ASSERT_NE(o, nullptr);
  // ordered_json keeps keys in insertion order, and its equality takes that order into account.
  nlohmann::ordered_json dump = DumpObject(*o);
  const auto& health = dump["components"][0];
  EXPECT_EQ(health["type"], "TestHealth");
  // hp is a float, but 55.5 has an exact binary form, so comparing it with a double holds. A value
  // such as 0.1 would differ after the round trip through float.
  EXPECT_EQ(health["hp"], 55.5);
  // The file gave gain alone; the dump writes steps too, with its default. Nested pairs that start
  // with a string make a JSON object here, while the flat lists below make arrays.
  EXPECT_EQ(health["setting"], (nlohmann::ordered_json{{"gain", 4.0}, {"steps", 2}}));
  EXPECT_EQ(health["weights"], (nlohmann::ordered_json{1.0, 2.5}));
  const auto& link = dump["components"][1];
  EXPECT_EQ(link["target"], "@");
  EXPECT_EQ(link["anchor"], "@Body/Arm");
  EXPECT_EQ(link["points"], (nlohmann::ordered_json{"@", "@Body"}));
  EXPECT_EQ(link["prefab"], "asset:Prefabs/Katana");
  EXPECT_TRUE(link["table"].is_null());
  const auto& arm = dump["children"][0]["children"][0];
  EXPECT_EQ(arm["active"], false);
  EXPECT_EQ(arm["components"][0]["enabled"], false);

  // The dump is itself a template that builds the same tree.
  Template again(dump);
  SceneObject* copy = Instantiate(scene_, again);
  ASSERT_NE(copy, nullptr);
  // Compares dump with dump, not with the source file, because the dump spells out defaults and
  // nulls that the file leaves out.
  EXPECT_EQ(DumpObject(*copy), dump);
}

TEST_F(InstantiateTest, DataAssetFieldsAndDefaults) {
  Write("Tables/Full.json", R"({"names": ["Level0", "Level1", "Level2"], "setting": {"steps": 7},
                                "prefab": "asset:Prefabs/Fighter"})");
  // An empty object is a valid data asset: no key is required, and the defaults stay.
  Write("Tables/Empty.json", R"({})");
  auto full = AssetDatabase::Load<TestTable>("Tables/Full");
  auto empty = AssetDatabase::Load<TestTable>("Tables/Empty");
  ASSERT_TRUE(full && empty);
  // An array in the file replaces the default list: three names, not the default "Level0" followed
  // by three more.
  EXPECT_EQ(full->names, (std::vector<std::string>{"Level0", "Level1", "Level2"}));
  EXPECT_EQ(full->setting.steps, 7);
  EXPECT_FLOAT_EQ(full->setting.gain, 1);
  // Same pointer as the fixture's: a reference inside a data asset goes through the same cache as
  // a direct load.
  EXPECT_EQ(full->prefab, fighter_);
  EXPECT_EQ(full->TypeName(), "TestTable");
  // The path is the name used for loading, without ".json"; error messages, in contrast, name the
  // file with its extension.
  EXPECT_EQ(full->Path(), "Tables/Full");
  EXPECT_EQ(empty->names, std::vector<std::string>{"Level0"});
  EXPECT_EQ(DumpFields(*full)["prefab"], "asset:Prefabs/Fighter");
  EXPECT_EQ(DumpFields(*full)["names"], (nlohmann::ordered_json{"Level0", "Level1", "Level2"}));
}

}  // namespace
}  // namespace assets_test
