// --record and --replay in a window, through the whole run (RunApplication) on the real driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>

#include "platform/app/Options.h"
#include "platform/app/Run.h"
#include "platform/app/RunRecord.h"
#include "platform/app/desktop/WindowedDriver.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

class WindowedRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* want = std::getenv("BAMBOO_TEST_VIDEO_DRIVER");
    if (!want || !*want) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dir = std::filesystem::temp_directory_path() / ("bamboo-winrec-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  Options Base() const {
    Options o;
    o.smoke = true;  // the engine's scene: the run's input road is what is looked at here
    o.dataDir = (dir / "data").string();
    o.logLevel = "error";
    o.hasSeed = true;
    o.seed = 5;
    return o;
  }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  std::filesystem::path dir;
};

TEST_F(WindowedRecordTest, AWindowRecordsItsFramesKeysAndPointerAndReplaysThemAsTheyWere) {
  // What a person does before the first frame, queued for the window to find.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 200;
  Push(e);
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 110;
  e.motion.y = 150;
  Push(e);
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_m;
  Push(e);

  Options record = Base();
  record.frames = 12;
  record.record = (dir / "window.rec").string();
  {
    WindowedDriver driver;
    ASSERT_EQ(RunApplication(record, Game{}, driver), 0);
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  RunRecord r;
  std::string error;
  ASSERT_TRUE(LoadRunRecord(record.record, r, error)) << error;
  ASSERT_EQ(r.frameTimes.size(), 12u);
  ASSERT_FALSE(r.keys.empty());
  EXPECT_EQ(r.keys[0].key, "M");
  EXPECT_EQ(r.keys[0].frame, 1);
  // The press and the move, played at the first frame and stamped with its time.
  int downs = 0, moves = 0;
  for (const ScriptedPointerEvent& p : r.pointerEvents) {
    EXPECT_EQ(p.pointerId, -1);
    downs += p.phase == PointerPhase::Down;
    moves += p.phase == PointerPhase::Move && p.position.x == 110.5f;  // the motion, not the window's enter
    if (p.phase == PointerPhase::Down) {
      EXPECT_DOUBLE_EQ(p.time, r.frameTimes[0]);
      EXPECT_EQ(p.position.x, 100.5f);  // the pixel's centre
    }
  }
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(moves, 1);

  // Replayed in a window: exactly the recorded frames, each as long as it was.
  Options replay = Base();
  replay.replay = record.record;
  WindowedDriver again;
  ASSERT_EQ(RunApplication(replay, Game{}, again), 0);
  EXPECT_EQ(again.FramesRun(), 12);
  EXPECT_DOUBLE_EQ(again.SecondsRun(), std::accumulate(r.frameTimes.begin(), r.frameTimes.end(), 0.0));
  EXPECT_DOUBLE_EQ(Time::unscaledTime(), again.SecondsRun());
}

}  // namespace
