/*
 * Checks how the level table finds and instantiates levels, and what a loaded level spawns, shows
 * and reports. The level tests build a FlowWorld, run at least one frame so that the sequence
 * loads the level, and then read the spawned fighters, katanas, cameras and fades through it.
 * Their levels are the shipped ones, an inline JSON string, or shipped JSON edited as text and
 * written under the world's root.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Assets/Scripts/Katana.h"
#include "FlowWorld.h"
#include "platform/core/Log.h"

using platform::LogCapture;
using platform::LogLevel;

namespace {

// A level with only an enemy and one camera (no battle camera).
constexpr const char* kEnemyOnly = R"({
  "name": "EnemyOnly",
  "components": [{"type": "Level", "startVirtualCamera": "@View", "failedVirtualCamera": "@View"}],
  "children": [
    {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Enemy", "transform": {"position": [0, 0, 1.3], "rotation": [0, 180, 0]}, "components": [{"type": "Enemy"}]},
    {"name": "View", "transform": {"position": [0, 2, -3]}, "components": [{"type": "VirtualCamera", "priority": 1}]}
  ]})";

// Built bare, without a FlowWorld, so these values are the table's own defaults. The path is the
// level's name behind "Levels/".
TEST(LevelTable, ANewTableHoldsLevel0) {
  LevelTable table;
  EXPECT_EQ(table.LevelCount(), 1);
  EXPECT_EQ(table.LevelPath(0), "Levels/Level0");
  EXPECT_EQ(table.CameraSetting().BlendFactor(), 1);
}

TEST(LevelTable, AuthoredOrderIsPlayOrderAndLoadInstantiatesUnderTheParent) {
  FlowWorld w;
  const LevelTable& table = *w.M().LevelTable();
  // The loop and Load(3) below depend on this count, so a mismatch stops the test. Adding a level
  // to the shipped table means changing the 10 here and keeping the names in step with their
  // positions.
  ASSERT_EQ(table.LevelCount(), 10);
  for (int i = 0; i < table.LevelCount(); ++i) EXPECT_EQ(table.LevelName(i), "Level" + std::to_string(i));
  platform::SceneObject& parent = w.scene.CreateObject("Parent");
  // Moved off the origin on purpose: at (0, 0, 0) the position check below could not tell a level
  // placed under the parent from one left at the world's origin.
  parent.transform().SetPosition({5, 0, 0});
  Level* level = table.Load(3, parent.transform());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->object().Parent(), &parent);
  EXPECT_EQ(level->transform().Position(), (platform::Vector3{5, 0, 0}));
}

TEST(LevelTable, ANameWithoutATemplateLogsItsPathAndGivesNone) {
  FlowWorld w;
  LogCapture log;
  // A copy, so that replacing its names leaves the world's own table as it was.
  LevelTable table = *w.M().LevelTable();
  table.levelNames = {"Nowhere"};
  EXPECT_EQ(table.Load(0, w.M().transform()), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "レベルのロードに失敗しました。Path=Levels/Nowhere"), 1);
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "Levels/Nowhere"), 2);  // and the reason, with the file
}

TEST(Level, EachFighterGetsItsOwnKatanaUnderTheLevel) {
  FlowWorld w({"Level0"});
  w.Frame();
  Level& level = w.L();
  // Looks at direct children alone: a katana hung below a fighter's body would not be counted, so
  // 2 also proves where they are parented.
  int katanas = 0;
  for (int i = 0; i < level.object().ChildCount(); ++i)
    if (level.object().Child(i).GetComponent<Katana>()) ++katanas;
  EXPECT_EQ(katanas, 2);
  // The bodies stand under their markers, at the markers' poses.
  EXPECT_EQ(w.EnemyBody().object().Parent(), &Must(level.GetEnemy()).object());
  EXPECT_EQ(w.PlayerBody().object().Parent(), &Must(level.GetPlayer()).object());
}

TEST(Level, TheBattleCameraRisesOneFrameAfterTheStart) {
  FlowWorld w({"Level0"});
  w.Frame();
  Level& level = w.L();
  VirtualCamera& battle = Must(level.battleVirtualCamera.Get());
  EXPECT_EQ(w.Cameras().GetActiveCamera(), level.startVirtualCamera.Get());
  EXPECT_EQ(battle.Priority(), 0);
  // The second frame raises the battle camera's priority from 0 to 10. Which camera is active is
  // checked after one more frame, when the start camera has become the previous one.
  w.Frame();
  EXPECT_EQ(battle.Priority(), 10);
  w.Frame();
  EXPECT_EQ(w.Cameras().GetActiveCamera(), &battle);
  EXPECT_EQ(w.Cameras().PreviousCamera(), level.startVirtualCamera.Get());
}

TEST(Level, DistanceFadesAreStartedAndWrittenEveryFrame) {
  FlowWorld w({"Level0"});
  w.Frame();
  auto fades = w.L().object().GetComponentsInChildren<AlphaChangerByCamera>();
  // Without this the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(fades.empty());
  for (AlphaChangerByCamera* fade : fades) {
    auto* renderer = fade->GetComponent<platform::Renderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->PropertyBlock().HasFloat(AlphaChangerByCamera::Alpha()));
  }
}

TEST(Level, AnEnemyWithoutAPlayerStartsAndTheLevelCannotFail) {
  FlowWorld w({"EnemyOnly"}, -1, {{"EnemyOnly", kEnemyOnly}});
  w.Frames(100);
  Level& level = w.L();
  EXPECT_EQ(level.GetPlayer(), nullptr);
  ASSERT_NE(level.GetEnemy(), nullptr);
  EXPECT_FALSE(level.End());
  // With no battle camera the opening view stays.
  EXPECT_EQ(w.Cameras().GetActiveCamera(), level.startVirtualCamera.Get());
  // A level that cannot fail can still be cleared: the forced clear goes through the usual path
  // and gives one "end" event.
  level.ForceClear();
  w.Frame();
  EXPECT_EQ(w.Count("end"), 1);
}

}  // namespace

namespace {

TEST(Level, AStalemateEndsTheLevelAsFailedAndItIsPlayedAgain) {
  FlowWorld w({"Level0"});
  w.Frame();
  Level& level = w.L();
  level.stalemateSeconds = 0.5f;  // the enemy is still idling then: nobody can have fallen
  // With the frame above this makes 25 frames of 0.02 s, just 0.5 s, and the level is still open.
  // Two more frames take it past the limit without the test resting on how the sum rounds.
  w.Frames(24);
  EXPECT_FALSE(level.End());
  w.Frames(2);
  EXPECT_TRUE(level.End());
  EXPECT_FALSE(level.Cleared());
  ASSERT_TRUE(w.RunUntil([&] { return w.Count("start") == 2; }));
  // With a single name in the list any index plays Level0, so it is the missing "end" event that
  // tells a replay from an advance.
  EXPECT_EQ(w.Count("end"), 0);
  EXPECT_EQ(w.LevelName(), "Level0");
}

}  // namespace

namespace {

// Gives the whole file as text, and an empty string if it cannot be opened. Callers notice that
// later: the JSON parse throws, and the searches for the replaced names fail.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A level may name its own enemy fighter and the enemy's katana; what it leaves out comes from the
// level table, and the player always keeps the table's. Fixtures: copies of the shipped templates
// under other names (the root's name becomes the spawned object's; both shipped fighters are "Fighter"),
// the head's hit points changed.
TEST(Level, ALevelsOwnEnemyTemplatesReplaceTheTablesForTheEnemyAlone) {
  // One level per row: the text spliced into its Level component, and the enemy's body name, head
  // hit points and katana name expected from it. A non-empty splice starts with a comma because it
  // follows an existing field. The "Null" row shows that an explicit null counts as leaving the
  // field out.
  struct Case {
    const char* name;
    const char* fields;  // added to Level0's Level component
    const char* enemyBody;
    float enemyHeadHp;
    const char* enemyKatana;
  };
  const Case cases[] = {
      {"Old", "", "Fighter", 350, "Katana"},  // an old level file: the table's templates
      {"OwnBody", R"(, "enemyRagdollPrefab": "asset:Prefabs/BigEnemy")", "BigEnemy", 900, "Katana"},
      {"OwnKatana", R"(, "enemyKatanaPrefab": "asset:Prefabs/LongKatana")", "Fighter", 350, "LongKatana"},
      {"Both", R"(, "enemyRagdollPrefab": "asset:Prefabs/BigEnemy", "enemyKatanaPrefab": "asset:Prefabs/LongKatana")",
       "BigEnemy", 900, "LongKatana"},
      {"Null", R"(, "enemyRagdollPrefab": null, "enemyKatanaPrefab": null)", "Fighter", 350, "Katana"},
  };
  const std::filesystem::path src = BAMBOO_ASSET_ROOT;
  // Level0 as a level file without the fields: the shipped one names its own enemy.
  nlohmann::ordered_json level0 = nlohmann::ordered_json::parse(ReadFile(src / "Levels/Level0.json"));
  level0["components"][0].erase("enemyRagdollPrefab");
  level0["components"][0].erase("enemyKatanaPrefab");
  std::vector<std::pair<std::string, std::string>> levels;
  std::vector<std::string> names;
  for (const Case& c : cases) {
    nlohmann::ordered_json level = level0;
    level["name"] = c.name;
    // dump() without an indent puts no space after a colon, which is why this pattern has none
    // while those for the prefab files do. "$&" keeps the matched text, so OwnBody becomes
    // "stalemateSeconds":120, "enemyRagdollPrefab": "asset:Prefabs/BigEnemy".
    const std::string json = level.dump();
    // The fields go in as text, as a designer would type them.
    const std::string withFields = std::regex_replace(json, std::regex(R"("stalemateSeconds":120(\.0)?)"),
                                                      std::string("$&") + c.fields);
    EXPECT_NE(withFields.find(std::string("\"name\":\"") + c.name), std::string::npos);
    if (*c.fields) {
      // regex_replace returns its input unchanged when nothing matches, so a new stalemateSeconds
      // in the shipped level would show up here.
      EXPECT_NE(withFields, json);
    }
    levels.emplace_back(c.name, withFields);
    names.emplace_back(c.name);
  }
  std::string body = std::regex_replace(ReadFile(src / "Prefabs/EnemyFighter.json"), std::regex(R"("name": "Fighter")"),
                                        "\"name\": \"BigEnemy\"");
  // The \s* spans the line break and indent after the brace. Including "headSetting" in the match
  // keeps the other segments' hit points as they are.
  body = std::regex_replace(body, std::regex(R"("headSetting": \{\s*"hp": 350)"), "\"headSetting\": {\"hp\": 900");
  const std::string katana = std::regex_replace(ReadFile(src / "Prefabs/Katana.json"), std::regex(R"("name": "Katana")"),
                                                "\"name\": \"LongKatana\"");
  ASSERT_NE(body.find("\"BigEnemy\""), std::string::npos);
  ASSERT_NE(body.find("\"hp\": 900"), std::string::npos);
  ASSERT_NE(katana.find("\"LongKatana\""), std::string::npos);

  FlowWorld w(names, -1, levels);
  // Written before the first frame, so every level's references resolve when it loads.
  std::ofstream(w.root / "Prefabs/BigEnemy.json") << body;
  std::ofstream(w.root / "Prefabs/LongKatana.json") << katana;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    if (i > 0) {
      // Clears whatever level is in play until the next row's name comes up. The first row needs
      // no wait, since the frame below loads it.
      ASSERT_TRUE(w.RunUntil([&] {
        if (w.LevelName() == c.name) return true;
        if (w.level()) w.L().ForceClear();
        return false;
      }, 400));
    }
    w.Frame();
    ASSERT_EQ(w.LevelName(), c.name);
    Ragdoll& enemy = w.EnemyBody();
    EXPECT_EQ(enemy.object().Name(), c.enemyBody);
    EXPECT_FLOAT_EQ(Must(enemy.SegmentAt(2)).CurrentHp(), c.enemyHeadHp);
    EXPECT_EQ(w.PlayerBody().object().Name(), "Fighter");
    // The player's body and the table's enemy body share the name "Fighter"; the head's hit
    // points, 600 against 350, tell the two templates apart.
    EXPECT_FLOAT_EQ(Must(w.PlayerBody().SegmentAt(2)).CurrentHp(), 600);
    int katanas = 0;
    for (int k = 0; k < w.L().object().ChildCount(); ++k) {
      const Katana* blade = w.L().object().Child(k).GetComponent<Katana>();
      if (!blade) continue;
      ++katanas;
      // The owner decides which name is expected, so a level's own katana ending up with the
      // player would fail here.
      EXPECT_EQ(blade->object().Name(), blade->Owner() == &enemy ? c.enemyKatana : "Katana");
    }
    EXPECT_EQ(katanas, 2);
  }
}

}  // namespace
