#include <gtest/gtest.h>

#include "FlowWorld.h"
#include "Katana.h"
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

TEST(LevelTable, ANewTableHoldsLevel0) {
  LevelTable table;
  EXPECT_EQ(table.LevelCount(), 1);
  EXPECT_EQ(table.LevelPath(0), "Levels/Level0");
  EXPECT_EQ(table.CameraSetting().BlendFactor(), 1);
}

TEST(LevelTable, AuthoredOrderIsPlayOrderAndLoadInstantiatesUnderTheParent) {
  FlowWorld w;
  const LevelTable& table = *w.M().LevelTable();
  ASSERT_EQ(table.LevelCount(), 10);
  for (int i = 0; i < table.LevelCount(); ++i) EXPECT_EQ(table.LevelName(i), "Level" + std::to_string(i));
  platform::SceneObject& parent = w.scene.CreateObject("Parent");
  parent.transform().SetPosition({5, 0, 0});
  Level* level = table.Load(3, parent.transform());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->object().Parent(), &parent);
  EXPECT_EQ(level->transform().Position(), (platform::Vector3{5, 0, 0}));
}

TEST(LevelTable, ANameWithoutATemplateLogsItsPathAndGivesNone) {
  FlowWorld w;
  LogCapture log;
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
  w.Frames(24);
  EXPECT_FALSE(level.End());
  w.Frames(2);
  EXPECT_TRUE(level.End());
  EXPECT_FALSE(level.Cleared());
  ASSERT_TRUE(w.RunUntil([&] { return w.Count("start") == 2; }));
  EXPECT_EQ(w.Count("end"), 0);
  EXPECT_EQ(w.LevelName(), "Level0");
}

}  // namespace
