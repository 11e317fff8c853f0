// The pause card on the real scene, played through the real player loop and pointer events.
#include <gtest/gtest.h>

#include "Assets/Scripts/GameAudio.h"
#include "Assets/Scripts/PauseMenu.h"
#include "FlowWorld.h"
#include "platform/app/Application.h"
#include "platform/app/PlayerLoop.h"
#include "platform/input/PointerEventSystem.h"
#include "platform/input/PointerTracker.h"
#include "platform/prefs/Preferences.h"

namespace {

using platform::Vector2;

struct PauseMenuTest : ::testing::Test {
  FlowWorld w;
  platform::PlayerLoop loop{w.scene};
  platform::PointerTracker tracker;

  void SetUp() override {
    loop.AddInputStep([this] { w.scene.Extension<platform::PointerEventSystem>().Process(tracker.TakeFrame()); });
    loop.AddEndOfFrameStep([] { platform::AssetDatabase::Update(); });
    Frames(5);
  }
  void TearDown() override {
    platform::Application::ResetQuit();
    platform::Application::SetQuitOffered(true);
    platform::Time::SetTimeScale(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Frame(FlowWorld::kFrame);
  }
  // A press and a release at `p`, a frame each.
  void Tap(Vector2 p) {
    tracker.Down(0, p);
    Frames(1);
    tracker.Up(0, p);
    Frames(1);
  }
  static Vector2 Centre(const platform::ui::Image& image) {
    const platform::ui::ScreenRect r = image.Rect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  PauseMenu& Menu() { return Must(w.scene.FindObjectOfType<PauseMenu>()); }
};

TEST_F(PauseMenuTest, WhilePausedTheDuelAndTheLevelSequenceStandStill) {
  PauseMenu& menu = Menu();
  EXPECT_FALSE(menu.card->Enabled());
  FlowWorld::KillHead(w.EnemyBody());
  Frames(2);
  ASSERT_TRUE(w.M().ClearPending());
  Level* cleared = w.level();
  const long long steps = w.Steps();

  menu.Pause();
  EXPECT_TRUE(menu.card->Enabled() && menu.resumeButton->Enabled() && menu.quitButton->Enabled());
  Frames(250);  // 5 s: longer than the overlay's wait
  EXPECT_EQ(w.Steps(), steps);
  EXPECT_EQ(w.level(), cleared);
  EXPECT_TRUE(w.M().ClearPending());

  Tap(Centre(*menu.resumeButton));
  EXPECT_FALSE(menu.Paused());
  EXPECT_FALSE(menu.card->Enabled());
  Frames(3);
  EXPECT_GT(w.Steps(), steps);
  Frames(150);  // the rest of the wait, now that time runs again
  EXPECT_NE(w.level(), cleared);
  EXPECT_EQ(w.M().LevelIndex(), 1);
}

TEST_F(PauseMenuTest, TheCardTakesThePointerAndItsQuitButtonEndsTheRun) {
  PauseMenu& menu = Menu();
  menu.Pause();
  // A press on the dimmed duel does not reach the game's pointer.
  tracker.Down(0, {5, 5});
  Frames(1);
  EXPECT_FALSE(w.M().inputHandler->MainPointer().Down());
  tracker.Up(0, {5, 5});
  Frames(1);
  EXPECT_TRUE(menu.Paused());
  EXPECT_FALSE(platform::Application::QuitRequested());
  Tap(Centre(*menu.quitButton));
  EXPECT_TRUE(platform::Application::QuitRequested());
  // Toggling twice leaves the clock as it was.
  menu.Resume();
  menu.Toggle();
  menu.Toggle();
  EXPECT_FALSE(menu.Paused());
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST_F(PauseMenuTest, TheCardIsLaidOutForTheScreenItIsOn) {
  PauseMenu& menu = Menu();
  struct Case {
    int width, height;
    float scale;
  };
  for (const Case c : {Case{540, 960, 1}, Case{360, 640, 2.0f / 3}, Case{1080, 1920, 2}, Case{1280, 720, 0.75f}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    platform::Screen::SetSize(c.width, c.height);
    menu.Resume();
    menu.Pause();
    EXPECT_FLOAT_EQ(menu.card->Rect().width, 360 * c.scale);
    EXPECT_FLOAT_EQ(Centre(*menu.card).x, c.width / 2.0f);
    EXPECT_FLOAT_EQ(Centre(*menu.quitButton).y, c.height / 2.0f - 144 * c.scale);
    // The corner button keeps its scaled distance from the top right corner.
    EXPECT_FLOAT_EQ(Centre(*menu.pauseButton).x, c.width - 50 * c.scale);
    EXPECT_FLOAT_EQ(Centre(*menu.pauseButton).y, c.height - 36 * c.scale);
  }
}

TEST_F(PauseMenuTest, TheCornerButtonPausesAndTheSoundButtonMutesAndShowsIt) {
  PauseMenu& menu = Menu();
  GameAudio& audio = Must(w.M().gameAudio.Get());
  ASSERT_FALSE(audio.Muted());
  const std::string soundOn = menu.muteButton->sprite;
  // The corner button is there while the duel runs; a tap on it pauses, and no stroke begins.
  EXPECT_TRUE(menu.pauseButton->Enabled());
  tracker.Down(0, Centre(*menu.pauseButton));
  Frames(1);
  EXPECT_FALSE(w.M().inputHandler->MainPointer().Down());
  tracker.Up(0, Centre(*menu.pauseButton));
  Frames(1);
  ASSERT_TRUE(menu.Paused());
  EXPECT_FALSE(menu.pauseButton->Enabled());
  EXPECT_EQ(platform::Time::timeScale(), 0.0f);
  EXPECT_TRUE(menu.muteButton->Enabled());

  // Sound off, then on again, by taps; the button shows which, and the choice is stored.
  Tap(Centre(*menu.muteButton));
  EXPECT_TRUE(audio.Muted());
  EXPECT_EQ(menu.muteButton->sprite, menu.mutedSprite);
  EXPECT_EQ(platform::Preferences::GetInt(GameAudio::MutedKey, -1), 1);
  Tap(Centre(*menu.muteButton));
  EXPECT_FALSE(audio.Muted());
  EXPECT_EQ(menu.muteButton->sprite, soundOn);
  // Muted some other way (the M key) while the card shows: the button follows.
  audio.ToggleMute();
  Frames(1);
  EXPECT_EQ(menu.muteButton->sprite, menu.mutedSprite);
  EXPECT_TRUE(menu.Paused());

  Tap(Centre(*menu.resumeButton));
  EXPECT_FALSE(menu.Paused());
  EXPECT_TRUE(menu.pauseButton->Enabled());
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST_F(PauseMenuTest, WhereNoQuitIsOfferedTheCardIsOneRowShorterAndHasNoQuitButton) {
  PauseMenu& menu = Menu();
  platform::Screen::SetSize(540, 960);
  platform::Application::SetQuitOffered(false);
  menu.Pause();
  Frames(1);
  EXPECT_FALSE(menu.quitButton->Enabled());
  EXPECT_TRUE(menu.resumeButton->Enabled() && menu.muteButton->Enabled());
  EXPECT_EQ(menu.card->sprite, menu.shortCardSprite);
  EXPECT_FLOAT_EQ(menu.card->Rect().height, 300);
  EXPECT_FLOAT_EQ(Centre(*menu.card).y, 480);
  // Both buttons lie on the shorter card, in their order.
  const platform::ui::ScreenRect card = menu.card->Rect();
  for (const platform::ui::Button* b : {menu.resumeButton.Get(), menu.muteButton.Get()}) {
    const platform::ui::ScreenRect r = b->Rect();
    EXPECT_GT(r.y, card.y);
    EXPECT_LT(r.y + r.height, card.y + card.height);
  }
  EXPECT_GT(Centre(*menu.resumeButton).y, Centre(*menu.muteButton).y);
  // A tap where quit would be ends nothing.
  Tap({270, 480 - 144});
  EXPECT_FALSE(platform::Application::QuitRequested());
  EXPECT_TRUE(menu.Paused());
}

}  // namespace
