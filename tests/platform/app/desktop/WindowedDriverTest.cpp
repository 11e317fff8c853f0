#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/PlayerLoop.h"
#include "platform/app/PointerInput.h"
#include "platform/app/desktop/WindowedDriver.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/KeyEvents.h"
#include "platform/input/PointerEventSystem.h"
#include "platform/scene/Scene.h"

using namespace platform;

namespace {

class WindowedDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* want = std::getenv("BAMBOO_TEST_VIDEO_DRIVER");
    if (!want || !*want) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    TimeControl::Reset();
    Screen::Reset();
    std::string error;
    ASSERT_TRUE(driver.OpenWindow(loop, BAMBOO_ASSET_ROOT, input.Tracker(), error)) << error;
    input.AddStep(loop);  // the run's pointer step, as RunApplication adds it
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // start from a quiet queue
  }
  void TearDown() override {
    Screen::Reset();
    TimeControl::Reset();
  }
  void RunFrames(int n) {
    std::string error;
    ASSERT_TRUE(driver.RunFrames(n, {}, error)) << error;
  }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event Button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  }
  PointerEventSystem& events() { return scene.Extension<PointerEventSystem>(); }
  static WindowSettings Small() {
    WindowSettings settings;
    settings.width = 320;
    settings.height = 480;
    settings.vsync = false;
    return settings;
  }

  Scene scene;
  PlayerLoop loop{scene};
  PointerInput input;
  WindowedDriver driver{Small()};
};

TEST_F(WindowedDriverTest, ReportsTheScreenInPixelsAndARefreshRatio) {
  EXPECT_EQ(Screen::width(), 320);
  EXPECT_EQ(Screen::height(), 480);
  const RefreshRate r = Screen::currentRefreshRate();
  // Either a rate in whole hertz, or unknown (0/0).
  EXPECT_TRUE((r.numerator > 0 && r.denominator == 1) || (r.numerator == 0 && r.denominator == 0));
  EXPECT_FALSE(driver.VideoDriver().empty());
}

TEST_F(WindowedDriverTest, MouseAndFingersReachTheEventSystemInScreenPixels) {
  Push(Button(SDL_MOUSEBUTTONDOWN, 10, 20));
  Push(Finger(SDL_FINGERDOWN, 3, 0.25f, 0.75f));
  RunFrames(1);
  const PointerEventData* mouse = events().Pointer(kMousePointerId);
  ASSERT_NE(mouse, nullptr);
  EXPECT_TRUE(mouse->pressed);
  // Window (10, 20) from the top-left is the pixel centre (10.5, 480 − 20.5) from the bottom-left.
  EXPECT_EQ(mouse->position, Vector2(10.5f, 459.5f));
  const PointerEventData* finger = events().Pointer(3);
  ASSERT_NE(finger, nullptr);
  EXPECT_TRUE(finger->pressed);
  EXPECT_EQ(finger->position, Vector2(80, 120));

  Push(Finger(SDL_FINGERUP, 3, 0.25f, 0.75f));
  Push(Button(SDL_MOUSEBUTTONUP, 12, 20));
  RunFrames(1);
  ASSERT_NE(events().Pointer(3), nullptr);
  EXPECT_FALSE(events().Pointer(3)->pressed);
  RunFrames(1);
  EXPECT_EQ(events().Pointer(3), nullptr);  // a lifted finger is gone
}

TEST_F(WindowedDriverTest, FrameLimiterHoldsTheTargetRate) {
  Screen::SetTargetFrameRate(25);
  const auto start = std::chrono::steady_clock::now();
  RunFrames(6);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(elapsed, 6 * 0.04 - 0.005);
  EXPECT_GE(Time::unscaledDeltaTime(), 0.039f);
  EXPECT_EQ(Time::frameCount(), 6);
}

TEST_F(WindowedDriverTest, NoFramesRunWhileMinimisedAndTheTimeAwayIsNoFrame) {
  Screen::SetTargetFrameRate(100);
  RunFrames(1);
  Push(Window(SDL_WINDOWEVENT_MINIMIZED));
  // Restored from another thread 0.4 s later, as the window system would.
  SDL_TimerID timer = SDL_AddTimer(
      400,
      [](Uint32, void*) -> Uint32 {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_RESTORED;
        SDL_PushEvent(&e);
        return 0;
      },
      nullptr);
  ASSERT_NE(timer, 0) << SDL_GetError();
  const auto start = std::chrono::steady_clock::now();
  RunFrames(1);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(elapsed, 0.35);  // the frame waited for the restore
  // and did not count the time away: counted, those 0.4 s would come out as the longest frame
  // there is (kMaxFrameSeconds); anything shorter is the frame's own time, however busy the machine.
  EXPECT_LT(Time::unscaledDeltaTime(), static_cast<float>(WindowedDriver::kMaxFrameSeconds));
  EXPECT_EQ(Time::frameCount(), 2);
}

TEST_F(WindowedDriverTest, QuitEventEndsTheRunCleanly) {
  RunFrames(2);
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  RunFrames(100);
  EXPECT_EQ(driver.FramesRun(), 2);
}

// Ctrl+Q ends the run after the frame it came in, the way closing the window does; a plain Q is a
// key for the game. The window's focus reaches the game as focus reports.
TEST_F(WindowedDriverTest, CtrlQQuitsAndKeysAndFocusReachTheGame) {
  std::vector<std::string> keys;
  std::vector<bool> focus;
  KeyEvents::SetListener([&](std::string_view k) { keys.emplace_back(k); });
  Application::SetFocusListener([&](bool focused) { focus.push_back(focused); });
  const auto key = [](SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
  };
  Push(key(SDLK_q, KMOD_NONE));
  Push(key(SDLK_ESCAPE, KMOD_NONE));
  Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  RunFrames(2);
  EXPECT_EQ(keys, (std::vector<std::string>{"Q", "Escape"}));
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  Push(key(SDLK_q, KMOD_LCTRL));
  RunFrames(100);
  EXPECT_EQ(driver.FramesRun(), 3);  // the frame the quit came in ran, then the run ended
  EXPECT_TRUE(Application::QuitRequested());
  KeyEvents::SetListener({});
  Application::SetFocusListener({});
}

}  // namespace
