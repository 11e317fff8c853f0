/*
 * Drives the level sequence from start-up through play, clear or failure, the wait after it and
 * the next load, and checks what is stored, logged and told on the way. The tests share one
 * pattern: build a world with level names and perhaps a stored index, run a frame to load the
 * level, end it, then run until the next "start" event. The index grows without wrapping and is
 * taken modulo the number of names to pick a level. A clear stores the next index after its wait;
 * a failure keeps the index and plays the level again.
 */
#include <functional>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "FlowWorld.h"
#include "platform/core/Log.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::RefreshRate;

namespace {

// Three names keep the wrap easy to follow: index 7 plays position 7 % 3 = 1.
const std::vector<std::string> kThree{"Level0", "Level1", "Level2"};
// Says that the level placed in the scene is used and none is loaded from Resources. It is
// compared as a whole, so it has to match the logged text exactly.
constexpr const char* kPlacedWarning = "シーンに置いてあるレベルを使います。Resourcesからロードしません。";

TEST(MainFrameRate, RefreshRatiosToTargets) {
  struct Case {
    RefreshRate rate;
    int fps;
  };
  // The rate is numerator over denominator, rounded to the nearest whole number: 60000/1001 is
  // about 59.94 and gives 60. A zero denominator gives the default, even with a plausible
  // numerator such as 144.
  const Case cases[] = {
      {{60, 1}, 60},    {{60000, 1001}, 60}, {{90, 1}, 90},  {{120, 1}, 120}, {{119, 2}, 60},  // 59.5
      {{121, 2}, 60},   // 60.5: halves go to the even neighbour
      {{123, 2}, 62},   // 61.5
      {{0, 0}, Main::DefaultTargetFrameRate}, {{144, 0}, Main::DefaultTargetFrameRate},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Main::TargetFrameRateFor(c.rate), c.fps) << c.rate.numerator << "/" << c.rate.denominator;
}

TEST(MainFlow, StartUpSetsTheTargetFrameRateFromTheDisplay) {
  FlowWorld w(kThree);
  ASSERT_NE(w.main, nullptr);
  // Set before the first frame, because start-up is when the rate is read: 123/2 is 61.5 and
  // rounds to 62.
  platform::Screen::SetRefreshRate({123, 2});
  w.Frame();
  EXPECT_EQ(platform::Screen::targetFrameRate(), 62);
}

TEST(MainFlow, NoStoredIndexLoadsTheFirstNameAndStartsItInTheSameFrame) {
  FlowWorld w(kThree);
  w.Frame();
  EXPECT_EQ(w.LevelName(), "Level0");
  EXPECT_EQ(w.Count("start"), 1);
  ASSERT_NE(w.L().GetPlayer(), nullptr);
  ASSERT_NE(w.L().GetEnemy(), nullptr);
  EXPECT_TRUE(w.M().LevelSequenceRunning());
}

TEST(MainFlow, StoredSevenWithThreeNamesPlaysPositionOneAndStoresEightOnAClear) {
  FlowWorld w(kThree, 7);
  w.Frame();
  EXPECT_EQ(w.LevelName(), "Level1");
  w.L().ForceClear();
  w.Frame();
  ASSERT_EQ(w.outcomes.size(), 1u);
  EXPECT_TRUE(w.outcomes[0].cleared);
  EXPECT_EQ(w.Count("end"), 1);
  EXPECT_EQ(platform::Preferences::GetInt(Main::LevelIndexKey), 7);  // not before the 3 s wait
  EXPECT_TRUE(Must(Must(w.M().levelComplete.Get()).main.Get()).Enabled());               // the overlay is up
  // Stops at the frame that stores the index. The next level is not there yet; it takes the frame
  // below to load it, at position 8 % 3 = 2.
  ASSERT_TRUE(w.RunUntil([&] { return w.M().LevelIndex() == 8; }));
  EXPECT_EQ(platform::Preferences::GetInt(Main::LevelIndexKey), 8);
  w.Frame();
  EXPECT_EQ(w.LevelName(), "Level2");
  EXPECT_FALSE(Must(Must(w.M().levelComplete.Get()).main.Get()).Enabled());  // hidden by the load
}

TEST(MainFlow, JustLoopedOnlyWhenTheLastLevelIsClearedOnTheFirstPass) {
  struct Case {
    int index;
    bool looped;
  };
  // Index 2 is the last of three names on the first pass. Index 5 plays the same level, 5 % 3 = 2,
  // but on the second pass, so no "loop" event comes. Index 1 is not the last level.
  for (const Case c : {Case{2, true}, Case{5, false}, Case{1, false}}) {
    FlowWorld w(kThree, c.index);
    w.Frame();
    w.L().ForceClear();
    w.Frame();
    EXPECT_EQ(w.Count("end"), 1) << c.index;
    EXPECT_EQ(w.Count("loop"), c.looped ? 1 : 0) << c.index;
  }
}

TEST(MainFlow, AFailedLevelReplaysAfterTwoSecondsWithoutALevelEnd) {
  FlowWorld w(kThree, 1);
  w.Frame();
  FlowWorld::KillHead(w.PlayerBody());
  w.Frame();
  ASSERT_TRUE(w.L().End());
  ASSERT_FALSE(w.L().Cleared());
  ASSERT_EQ(w.outcomes.size(), 1u);
  EXPECT_FALSE(w.outcomes[0].cleared);
  // The time of the frame in which the failure was seen, from which the two seconds run. The new
  // level can start only on a frame, hence the tolerance of one frame below.
  const double seen = platform::Time::time();
  Level* first = w.level();
  ASSERT_TRUE(w.RunUntil([&] { return w.Count("start") == 2; }));
  EXPECT_NE(w.level(), first);
  EXPECT_EQ(w.LevelName(), "Level1");  // the same index again
  EXPECT_NEAR(w.events.back().time - seen, 2.0, FlowWorld::kFrame + 1e-6);
  EXPECT_EQ(w.Count("end"), 0);
  EXPECT_EQ(platform::Preferences::GetInt(Main::LevelIndexKey), 1);
  EXPECT_EQ(w.M().LevelIndex(), 1);
}

TEST(MainFlow, ASceneLevelIsUsedOnceWithItsWarning) {
  LogCapture log;
  FlowWorld w(kThree);
  auto placed = platform::AssetDatabase::Load<platform::Template>("Levels/Level2");
  // Placed under Main before the first frame, so the sequence finds it when it starts and leaves
  // the table alone for that one load.
  ASSERT_NE(platform::InstantiateAs<Level>(*placed, w.M().transform()), nullptr);
  w.Frame();
  EXPECT_EQ(w.LevelName(), "Level2");  // not the table's Level0
  EXPECT_EQ(log.Count(LogLevel::Warning, kPlacedWarning), 1);
  FlowWorld::KillHead(w.PlayerBody());  // a failure: the retry still comes from the table
  ASSERT_TRUE(w.RunUntil([&] { return w.Count("start") == 2; }));
  EXPECT_EQ(w.LevelName(), "Level0");
  EXPECT_EQ(log.Count(LogLevel::Warning, kPlacedWarning), 1);
}

TEST(MainFlow, NoPhysicsStepWhileNoLevelIsActive) {
  FlowWorld w(kThree);
  // Steps() counts internal steps, so the expected values are ticks times this number.
  const int sub = DuelPhysicsSettings().subSteps;  // internal steps per tick
  // Ticks run ahead of the part of the frame that loads a level, so these three find none and step
  // nothing.
  w.Frame(3);  // three ticks before the first frame tick has loaded anything
  EXPECT_EQ(w.Steps(), 0);
  w.Frame(2);
  EXPECT_EQ(w.Steps(), 2 * sub);  // two ticks
  platform::Camera& camera = Must(platform::Camera::Main(w.scene));
  w.L().object().SetActive(false);
  // A place where no virtual camera stands: the camera staying here shows that its update was
  // skipped, and leaving it after reactivation shows that it ran again.
  camera.transform().SetPosition({9, 9, 9});
  w.Frame(3);
  EXPECT_EQ(w.Steps(), 2 * sub);
  EXPECT_EQ(camera.transform().Position(), (platform::Vector3{9, 9, 9}));  // camera update skipped too
  w.L().object().SetActive(true);
  w.Frame(1);
  EXPECT_EQ(w.Steps(), 3 * sub);
  EXPECT_NE(camera.transform().Position(), (platform::Vector3{9, 9, 9}));
}

TEST(MainFlow, TheStoredIndexIsToldOnlyOnceTheStoreHoldsItAndNeverForAFailure) {
  FlowWorld w(kThree, 7);
  std::vector<std::pair<int, int>> told;  // the index told, and what the store read back then
  w.M().SetLevelIndexStoredListener([&](int index) {
    // Reopening inside the callback proves the order: the file must already hold the new index
    // when the listener is called.
    platform::Preferences::Open(platform::Preferences::DataDir());  // from the file, not the memory
    told.emplace_back(index, platform::Preferences::GetInt(Main::LevelIndexKey));
  });
  w.Frame();
  w.L().ForceClear();
  w.Frame();
  ASSERT_EQ(w.outcomes.size(), 1u);
  EXPECT_TRUE(told.empty());  // the clear is seen, not yet stored
  ASSERT_TRUE(w.RunUntil([&] { return w.M().LevelIndex() == 8; }));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], std::make_pair(8, 8));
  ASSERT_TRUE(w.RunUntil([&] { return w.Count("start") == 2; }));
  // The second level is lost on purpose. It starts a third time, yet the listener must not hear of
  // it, so told keeps its single entry.
  FlowWorld::KillHead(w.PlayerBody());
  ASSERT_TRUE(w.RunUntil([&] { return w.Count("start") == 3; }));
  ASSERT_EQ(w.outcomes.size(), 2u);
  EXPECT_FALSE(w.outcomes[1].cleared);
  EXPECT_EQ(told.size(), 1u);
}

TEST(MainFlow, BothDyingInOneTickCountsAsCleared) {
  FlowWorld w(kThree);
  w.Frame();
  FlowWorld::KillHead(w.PlayerBody());
  FlowWorld::KillHead(w.EnemyBody());
  w.Frame();
  EXPECT_TRUE(w.L().End());
  EXPECT_TRUE(w.L().Cleared());
  // The failed camera has risen as well, so the player's death was noticed; the enemy's death
  // outranks it in the result.
  EXPECT_EQ(Must(w.L().failedVirtualCamera.Get()).Priority(), 1000);
  ASSERT_EQ(w.outcomes.size(), 1u);
  EXPECT_TRUE(w.outcomes[0].cleared);
  EXPECT_EQ(w.Count("end"), 1);
}

TEST(MainFlow, TheOutcomeNamesWhatEndedTheLevel) {
  // The screenshot tour's blow of 12 costs 144 points, the square of the speed. At 1000 that is
  // far beyond what a segment holds, so one blow is enough.
  auto kill = [](Ragdoll& body, int segment) { Must(body.SegmentAt(segment)).TakeDamage({}, {1000, 0, 0}, {1, 0, 0}); };
  struct Case {
    const char* name;
    // Brings the level to its end in this row's way and may run frames itself. An ASSERT inside
    // such a function leaves that function, not the test.
    std::function<void(FlowWorld&)> end;
    bool cleared;
    const char* ending;
  };
  const Case cases[] = {
      {"enemy's head cut", [](FlowWorld& w) { FlowWorld::KillHead(w.EnemyBody()); }, true, "headCut"},
      {"player's head cut", [](FlowWorld& w) { FlowWorld::KillHead(w.PlayerBody()); }, false, "headCut"},
      {"enemy down, then its head",
       [&](FlowWorld& w) {
         kill(w.EnemyBody(), 1);  // the spine lets go of the hip: hip and legs drop to the ground
         // Waits until the hip, segment 0, is near the ground before the head is struck. The
         // expected ending is "fall", so the order of the two matters.
         ASSERT_TRUE(w.RunUntil([&] { return Must(w.EnemyBody().SegmentAt(0)).transform().Position().y < 0.3f; }, 300));
         FlowWorld::KillHead(w.EnemyBody());
       },
       true, "fall"},
      {"nobody dies in time",
       [](FlowWorld& w) {
         w.L().stalemateSeconds = 0.5f;
         ASSERT_TRUE(w.RunUntil([&] { return w.L().End(); }, 100));
       },
       false, "stalemate"},
      {"forced clear", [](FlowWorld& w) { w.L().ForceClear(); }, true, "forced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row, so outcomes[0] belongs to this row's ending.
    FlowWorld w(kThree);
    w.Frame();
    c.end(w);
    ASSERT_TRUE(w.RunUntil([&] { return !w.outcomes.empty(); }, 10));
    EXPECT_EQ(w.outcomes[0].cleared, c.cleared);
    EXPECT_EQ(w.outcomes[0].ending, c.ending);
  }
}

TEST(MainFlow, AnEnemyDeathLaterInTheSameFrameStillClears) {
  FlowWorld w(kThree);
  w.Frame();
  // Both deaths fall within one frame, on its first and third tick. The sequence looks at the
  // level after the ticks have run and so finds it cleared.
  w.Frame(3, [&](int tick) {
    if (tick == 0) FlowWorld::KillHead(w.PlayerBody());
    if (tick == 2) FlowWorld::KillHead(w.EnemyBody());
  });
  ASSERT_EQ(w.outcomes.size(), 1u);
  EXPECT_TRUE(w.outcomes[0].cleared);
}

TEST(MainFlow, AnEnemyDeathAfterTheEndWasSeenChangesNothing) {
  FlowWorld w(kThree);
  w.Frame();
  FlowWorld::KillHead(w.PlayerBody());
  // This frame lets the sequence take the failed path, which is what separates this test from the
  // one above.
  w.Frame();
  ASSERT_EQ(w.outcomes.size(), 1u);
  FlowWorld::KillHead(w.EnemyBody());
  w.Frame();
  EXPECT_TRUE(w.L().Cleared());  // the level saw it...
  ASSERT_TRUE(w.RunUntil([&] { return w.Count("start") == 2; }));
  EXPECT_FALSE(w.outcomes[0].cleared);  // ...the sequence had already taken the failed path
  EXPECT_EQ(w.Count("end"), 0);
  EXPECT_EQ(w.M().LevelIndex(), 0);
}

TEST(MainFlow, TheFirstFrameAfterARunLoadsAndUpdatesTheNextLevel) {
  FlowWorld w(kThree);
  w.Frame();
  w.L().ForceClear();
  Level* first = w.level();
  // The run ends in a frame of its own and leaves the old level standing; the load belongs to the
  // next frame.
  ASSERT_TRUE(w.RunUntil([&] { return !w.M().LevelSequenceRunning(); }));
  EXPECT_EQ(w.level(), first);  // the run is over; nothing loaded yet
  platform::Camera& camera = Must(platform::Camera::Main(w.scene));
  camera.transform().SetPosition({9, 9, 9});
  w.Frame();
  EXPECT_NE(w.level(), first);
  // The camera manager, restarted by the load, already snapped the camera in the same frame.
  VirtualCamera* active = w.Cameras().GetActiveCamera();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(camera.transform().Position(), active->transform().Position());
}

TEST(MainFlow, AMissingLevelIsLoggedAndStopsTheSequence) {
  LogCapture log;
  FlowWorld w({"Missing"});
  // Three frames but one message of each kind: the sequence stops after the failed load instead of
  // trying again every frame.
  w.Frames(3);
  EXPECT_EQ(w.level(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "レベルのロードに失敗しました。Path=Levels/Missing"), 1);
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "the level sequence has stopped"), 1);
  EXPECT_EQ(w.Steps(), 0);
}

// A damaged or hand-edited save never keeps the game from starting: one line names the key, the
// value and what is played instead, and the first clear stores a good index over it.
TEST(MainFlow, ASavedIndexThatIsNoIndexIsLoggedAndTheFirstLevelPlays) {
  struct Case {
    std::function<void()> store;
    const char* logged;
  };
  // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus is applied. A string is refused even when its text is a number.
  const Case cases[] = {
      {[] { platform::Preferences::SetInt(Main::LevelIndexKey, -1); },
       "saved \"levelIndex\" -1 is below 0: playing from the first level (0)"},
      {[] { platform::Preferences::SetInt(Main::LevelIndexKey, -2147483647 - 1); },
       "saved \"levelIndex\" -2147483648 is below 0: playing from the first level (0)"},
      {[] { platform::Preferences::SetString(Main::LevelIndexKey, "3"); },
       "saved \"levelIndex\" \"3\" is not an integer: playing from the first level (0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    FlowWorld w(kThree);
    // Written after the world is built and before its first frame, which is when the index is
    // read.
    c.store();
    LogCapture log;
    w.Frame();
    EXPECT_EQ(log.Count(LogLevel::Warning, c.logged), 1);
    EXPECT_EQ(w.LevelName(), "Level0");
    EXPECT_EQ(w.M().LevelIndex(), 0);
    EXPECT_EQ(w.Count("start"), 1);
    w.L().ForceClear();
    ASSERT_TRUE(w.RunUntil([&] { return w.Count("start") == 2; }));
    // The default of -1 would show a missing key. The value is 1, as the first level was played as
    // index 0.
    EXPECT_EQ(platform::Preferences::GetInt(Main::LevelIndexKey, -1), 1);
    EXPECT_EQ(w.LevelName(), "Level1");
    // Still the one warning from start-up: the index stored by the clear is read back without
    // complaint.
    EXPECT_EQ(log.CountContaining(LogLevel::Warning, "levelIndex"), 1);
  }
}

TEST(MainFlow, AClearAtTheHighestIndexStartsOverAtTheFirstLevel) {
  FlowWorld w(kThree, 2147483647);
  LogCapture log;
  w.Frame();
  EXPECT_EQ(w.LevelName(), "Level1");  // 2147483647 % 3
  EXPECT_EQ(log.CountContaining(LogLevel::Warning, "levelIndex"), 0);
  // The next index would overflow an int, so the clear stores 0 instead. That is no "loop" event,
  // since this was not the first pass through the names.
  w.L().ForceClear();
  ASSERT_TRUE(w.RunUntil([&] { return w.Count("start") == 2; }));
  EXPECT_EQ(w.Count("loop"), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "saved \"levelIndex\" 2147483647 cannot go higher: playing from the first level (0)"), 1);
  EXPECT_EQ(platform::Preferences::GetInt(Main::LevelIndexKey, -1), 0);
  EXPECT_EQ(w.M().LevelIndex(), 0);
  EXPECT_EQ(w.LevelName(), "Level0");
}

TEST(MainFlow, ALevelDestroyedFromOutsideIsNoticedLoggedAndLoadedAgain) {
  FlowWorld w(kThree, 4);
  w.Frame();
  ASSERT_EQ(w.LevelName(), "Level1");
  LogCapture log;
  w.scene.Destroy(w.L().object());
  // Ten frames are much shorter than either wait, so the reload comes at once and not by way of a
  // clear or a failure. No outcome is recorded and the index stays 4, which is again Level1.
  ASSERT_TRUE(w.RunUntil([&] { return w.Count("start") == 2; }, 10));
  EXPECT_EQ(log.Count(LogLevel::Warning, "the level at saved index 4 was destroyed before it ended; loading it again"), 1);
  EXPECT_EQ(w.LevelName(), "Level1");
  EXPECT_TRUE(w.outcomes.empty());
  EXPECT_EQ(platform::Preferences::GetInt(Main::LevelIndexKey), 4);
}

// A clear whose index the store could not write is told as such, never as stored.
TEST(MainFlow, AClearThatCannotBeStoredIsToldAsNotStored) {
  FlowWorld w(kThree, 1);
  std::vector<int> stored, notStored;
  w.M().SetLevelIndexStoredListener([&](int i) { stored.push_back(i); });
  w.M().SetLevelIndexNotStoredListener([&](int i) { notStored.push_back(i); });
  w.Frame();
  // The store's file is replaced by a folder: the write of the clear cannot land.
  const std::filesystem::path file = platform::Preferences::DataDir() / "prefs.json";
  std::filesystem::remove(file);
  // A folder with the file's name makes the write fail, whatever rights the test runs with.
  std::filesystem::create_directory(file);
  LogCapture log;
  w.L().ForceClear();
  // The second start shows that a failed write does not hold up the game.
  ASSERT_TRUE(w.RunUntil([&] { return w.Count("start") == 2; }));
  EXPECT_TRUE(stored.empty());
  // The index that could not be written, 1 + 1, goes to this listener once, and the other one
  // hears nothing.
  EXPECT_EQ(notStored, std::vector<int>{2});
  EXPECT_EQ(log.CountContaining(LogLevel::Error, "preferences not saved: "), 1);
  std::filesystem::remove(file);
}

}  // namespace
