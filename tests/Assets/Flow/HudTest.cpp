// The HUD in the real game scene: the first-run hint, the level number and health bars, and the
// failed level's card and fade.
#include <gtest/gtest.h>

#include "FlowWorld.h"
#include <cmath>

#include "Assets/Scripts/Hud/BodySilhouette.h"
#include "Assets/Scripts/Hud/DuelHud.h"
#include "Assets/Scripts/Hud/FirstRunHint.h"
#include "Assets/Scripts/Hud/HealthColor.h"
#include "Assets/Scripts/Hud/HudText.h"
#include "Assets/Scripts/Hud/StalemateClock.h"
#include "Assets/Scripts/Hud/TryAgainCard.h"
#include "Assets/Scripts/PauseMenu.h"
#include "platform/core/Screen.h"
#include "platform/render/ui/Image.h"

namespace {

const std::vector<std::string> kTwo{"Level0", "Level1"};

template <class T>
T& Find(const FlowWorld& w) {
  return Must(w.scene.FindObjectOfType<T>());
}

// Images of `root`'s object and its descendants that would be drawn.
int DrawnImages(const platform::Component& root) {
  int n = 0;
  for (auto* image : root.object().GetComponentsInChildren<platform::ui::Image>()) n += image->Enabled();
  return n;
}

TEST(FirstRunHint, ShownInTheOpeningIdleUntilTheFirstClearIsStored) {
  FlowWorld w(kTwo);
  w.Frames(2);
  const FirstRunHint& hint = Find<FirstRunHint>(w);
  ASSERT_EQ(Must(w.L().GetEnemy()).CurrentState(), Enemy::State::Idle);
  EXPECT_TRUE(hint.Showing());
  EXPECT_GT(DrawnImages(hint), 10);  // plate, two lines of text, the fingertip

  w.L().ForceClear();
  w.Frame();
  EXPECT_FALSE(hint.Showing()) << "the hint stays up over a cleared level";
  EXPECT_EQ(DrawnImages(hint), 0);

  ASSERT_TRUE(w.RunUntil([&] { return w.M().LevelIndex() == 1 && w.M().SequencePhase() == Main::Phase::Playing; }));
  w.Frames(2);
  ASSERT_EQ(w.LevelName(), "Level1");
  ASSERT_EQ(Must(w.L().GetEnemy()).CurrentState(), Enemy::State::Idle);  // the same opening as before
  EXPECT_FALSE(hint.Showing()) << "the hint came back after the first clear";
  EXPECT_EQ(DrawnImages(hint), 0);
}

TEST(FirstRunHint, ShownOnlyWhileNothingIsClearedAndTheEnemyIdles) {
  struct Case {
    int storedIndex;  // < 0: nothing stored
    bool shown;
  };
  for (const Case c : {Case{-1, true}, Case{0, true}, Case{1, false}, Case{7, false}}) {
    FlowWorld w(kTwo, c.storedIndex);
    w.Frames(2);
    EXPECT_EQ(Find<FirstRunHint>(w).Showing(), c.shown) << "stored index " << c.storedIndex;
  }
  // A new player: the hint goes once the enemy's opening idle is over.
  FlowWorld w(kTwo);
  w.Frames(2);
  const FirstRunHint& hint = Find<FirstRunHint>(w);
  ASSERT_TRUE(hint.Showing());
  ASSERT_TRUE(w.RunUntil([&] { return Must(w.L().GetEnemy()).CurrentState() != Enemy::State::Idle; }, 4000));  // above the longest opening idle (40 s)
  w.Frame();
  EXPECT_FALSE(hint.Showing());
}

TEST(FirstRunHint, TheFingerFlicksUpPastTheHeadThenCutsDownAcrossIt) {
  const platform::Vector2 head{270, 600};
  platform::Vector2 start, top, end, rest;
  ASSERT_TRUE(FirstRunHint::FingerAt(0, head, 540, 960, start));
  ASSERT_TRUE(FirstRunHint::FingerAt(FirstRunHint::FlickSeconds, head, 540, 960, top));
  ASSERT_TRUE(FirstRunHint::FingerAt(FirstRunHint::FlickSeconds + FirstRunHint::CutSeconds * 0.999f, head, 540, 960, end));
  EXPECT_LT(start.y, head.y);
  EXPECT_GT(top.y, head.y);
  EXPECT_LT(end.y, head.y);
  EXPECT_LT(end.x, head.x);  // from one side of the head to the other
  EXPECT_GT(start.x, head.x);
  EXPECT_FALSE(FirstRunHint::FingerAt(FirstRunHint::FlickSeconds + FirstRunHint::CutSeconds + 0.1f, head, 540, 960, rest));
  // Near the screen's edge the stroke stays on the screen.
  platform::Vector2 p;
  ASSERT_TRUE(FirstRunHint::FingerAt(0, {530, 100}, 540, 960, p));
  EXPECT_GE(p.y, 0);
  EXPECT_LE(p.x, 540);
}

TEST(DuelHud, ShowsTheLevelNumberAndBothFightersHeadHealth) {
  FlowWorld w(kTwo, 7);
  w.Frames(2);
  const DuelHud& hud = Find<DuelHud>(w);
  EXPECT_EQ(Must(hud.LevelLabel()).text, "LEVEL 8");
  EXPECT_FLOAT_EQ(hud.PlayerFill(), 1);
  EXPECT_FLOAT_EQ(hud.EnemyFill(), 1);
  RagdollPart& head = Must(w.EnemyBody().SegmentAt(2));
  head.TakeDamage({}, {12, 0, 0}, {1, 0, 0});  // 144 of the head's hit points
  const float hp = w.EnemyBody().HpRatio();
  ASSERT_LT(hp, 0.9f);
  ASSERT_GT(hp, 0.1f);
  w.Frames(25);  // half a second
  EXPECT_NEAR(hud.EnemyFill(), hp, 0.01f);
  EXPECT_FLOAT_EQ(hud.PlayerFill(), 1);

  // The retry of a failed level starts both bars full again.
  FlowWorld::KillHead(w.PlayerBody());
  w.Frame();
  ASSERT_EQ(w.M().SequencePhase(), Main::Phase::FailedWait);
  w.Frames(25);
  EXPECT_NEAR(hud.PlayerFill(), 0, 0.01f);
  ASSERT_TRUE(w.RunUntil([&] { return w.M().SequencePhase() == Main::Phase::Playing; }));
  w.Frame();
  EXPECT_EQ(Must(hud.LevelLabel()).text, "LEVEL 8");
  EXPECT_FLOAT_EQ(hud.PlayerFill(), 1);
  EXPECT_FLOAT_EQ(hud.EnemyFill(), 1);
}

TEST(DuelHud, ASoundSwitchDuringPlayIsShownForAMomentAndOnThePauseCardOnlyByItsButton) {
  FlowWorld w(kTwo);
  w.Frames(2);
  const DuelHud& hud = Find<DuelHud>(w);
  GameAudio& audio = Must(w.M().gameAudio.Get());
  const HudText& note = Must(hud.SoundNote());
  EXPECT_FALSE(note.Visible());  // the stored setting applied at start is no switch

  const bool wasMuted = audio.Muted();
  audio.ToggleMute();  // as the M key does
  w.Frame();
  EXPECT_TRUE(note.Visible());
  EXPECT_EQ(note.text, wasMuted ? "SOUND ON" : "SOUND OFF");
  w.Frames(static_cast<int>(DuelHud::SoundNoteSeconds / FlowWorld::kFrame) - 5);
  EXPECT_TRUE(note.Visible());
  w.Frames(10);
  EXPECT_FALSE(note.Visible());
  audio.ToggleMute();
  w.Frame();
  EXPECT_EQ(note.text, wasMuted ? "SOUND OFF" : "SOUND ON");

  // On the card its button shows the state; resuming brings no late note.
  PauseMenu& pause = Find<PauseMenu>(w);
  pause.Pause();
  w.Frame();
  EXPECT_FALSE(note.Visible());
  audio.ToggleMute();
  w.Frames(3);
  EXPECT_FALSE(note.Visible());
  pause.Resume();
  w.Frames(2);
  EXPECT_FALSE(note.Visible());
}

TEST(TryAgainCard, UpThroughTheFailedWaitThenTheRetryComesOutOfTheDark) {
  FlowWorld w(kTwo);
  w.Frames(2);
  const TryAgainCard& card = Find<TryAgainCard>(w);
  EXPECT_FALSE(card.CardShown());
  FlowWorld::KillHead(w.PlayerBody());
  w.Frame();
  ASSERT_EQ(w.M().SequencePhase(), Main::Phase::FailedWait);
  EXPECT_TRUE(card.CardShown());
  EXPECT_EQ(card.Darkness(), 0);  // the fallen fighter is seen first
  const double failedAt = platform::Time::time();
  float darkest = 0;
  ASSERT_TRUE(w.RunUntil([&] {
    darkest = std::max(darkest, card.Darkness());
    return w.M().SequencePhase() == Main::Phase::Playing;
  }));
  EXPECT_NEAR(platform::Time::time() - failedAt, Main::FailedWaitSeconds, 0.05);  // the wait is untouched
  EXPECT_FLOAT_EQ(darkest, 1);
  EXPECT_FALSE(card.CardShown());
  w.Frames(static_cast<int>(TryAgainCard::LiftSeconds / FlowWorld::kFrame) + 1);
  EXPECT_EQ(card.Darkness(), 0);

  // A clear never shows the card.
  w.L().ForceClear();
  for (int i = 0; i < 200; ++i) {
    w.Frame();
    ASSERT_FALSE(card.CardShown());
    ASSERT_EQ(card.Darkness(), 0);
  }
}

// Each fighter's figure shows every segment's own hit points: a hit on the enemy's thigh flashes,
// then lowers and recolours that segment of the enemy's figure alone, a segment that broke away
// shows as gone, and the head follows the head.
TEST(BodySilhouette, AHitOnALimbLowersThatSegmentOfItsFighterOnly) {
  FlowWorld w(kTwo);
  w.Frames(2);
  const BodySilhouette* player = nullptr;
  const BodySilhouette* enemy = nullptr;
  for (const BodySilhouette* s : w.scene.FindObjectsOfType<BodySilhouette>()) (s->side == 0 ? player : enemy) = s;
  ASSERT_TRUE(player && enemy);
  ASSERT_TRUE(player->Showing() && enemy->Showing());
  const platform::Color full = enemy->ShownColor(7);
  for (int i = 0; i < BodySilhouette::Segments; ++i) {
    EXPECT_FLOAT_EQ(enemy->ShownRatio(i), 1) << i;
    EXPECT_EQ(enemy->ShownColor(i), full) << i;
  }
  Ragdoll& body = w.EnemyBody();
  RagdollPart& thigh = Must(body.SegmentAt(7));  // the right thigh
  thigh.TakeDamage({}, {0, 0, 15}, {0, 0, 1});   // 225 of its hit points
  const float hp = thigh.HpRatio();
  ASSERT_LT(hp, 0.9f);
  ASSERT_GT(hp, 0.1f);
  w.Frame();
  EXPECT_FLOAT_EQ(enemy->ShownRatio(7), hp);
  EXPECT_EQ(enemy->Flash(7), 1);
  EXPECT_EQ(enemy->ShownColor(7), platform::Color::White());
  for (int i = 0; i < BodySilhouette::Segments; ++i) {
    if (i != 7) {
      EXPECT_FLOAT_EQ(enemy->ShownRatio(i), 1) << i;
      EXPECT_EQ(enemy->Flash(i), 0) << i;
    }
    EXPECT_FLOAT_EQ(player->ShownRatio(i), 1) << i;
    EXPECT_EQ(player->Flash(i), 0) << i;
  }
  const int flashFrames = static_cast<int>(BodySilhouette::FlashSeconds / FlowWorld::kFrame) + 1;
  w.Frames(flashFrames);
  EXPECT_EQ(enemy->Flash(7), 0);
  EXPECT_EQ(enemy->ShownColor(7), HealthColor(hp));
  EXPECT_NE(enemy->ShownColor(7), full);
  // Broken away: gone from the figure, after its flash.
  Must(body.SegmentAt(5)).TakeDamage({}, {0, 0, 1000}, {0, 0, 1});  // the left upper arm
  w.Frames(flashFrames + 1);
  EXPECT_EQ(enemy->ShownRatio(5), 0);
  EXPECT_EQ(enemy->ShownColor(5), BodySilhouette::GoneColor);
  // The head's segment follows the head, as the bar does.
  Must(body.SegmentAt(2)).TakeDamage({}, {12, 0, 0}, {1, 0, 0});
  w.Frame();
  EXPECT_FLOAT_EQ(enemy->ShownRatio(2), body.HpRatio());
  EXPECT_LT(enemy->ShownRatio(2), 1);
}

TEST(StalemateClock, CountsDownTheLastFifteenSecondsThenTheTimeUpCard) {
  FlowWorld w(kTwo);
  w.Frames(2);
  const StalemateClock& clock = Find<StalemateClock>(w);
  const TryAgainCard& card = Find<TryAgainCard>(w);
  // Level0's enemy idles 40 s first: nobody falls in these 17 s.
  w.L().stalemateSeconds = w.L().PlayedSeconds() + 17;
  EXPECT_FALSE(clock.Showing());
  ASSERT_TRUE(w.RunUntil([&] { return clock.Showing(); }, 200));
  EXPECT_NEAR(w.L().StalemateSecondsLeft(), StalemateClock::ShownSeconds, 0.05f);
  EXPECT_EQ(clock.Text(), "0:15");
  ASSERT_TRUE(w.RunUntil([&] { return w.L().StalemateSecondsLeft() < 4.5f; }, 1000));
  w.Frame();
  EXPECT_EQ(clock.Text(), "0:05");
  ASSERT_TRUE(w.RunUntil([&] { return w.M().SequencePhase() == Main::Phase::FailedWait; }, 400));
  EXPECT_TRUE(w.L().TimedOut());
  EXPECT_FALSE(clock.Showing());
  EXPECT_TRUE(card.CardShown());
  EXPECT_EQ(card.CardSprite(), TryAgainCard::TimeUpSprite);
  // The retry has its whole time again, and a loss there shows the other card.
  ASSERT_TRUE(w.RunUntil([&] { return w.M().SequencePhase() == Main::Phase::Playing; }));
  w.Frame();
  EXPECT_FALSE(clock.Showing());
  EXPECT_FALSE(w.L().TimedOut());
  FlowWorld::KillHead(w.PlayerBody());
  w.Frame();
  ASSERT_EQ(w.M().SequencePhase(), Main::Phase::FailedWait);
  EXPECT_TRUE(card.CardShown());
  EXPECT_EQ(card.CardSprite(), TryAgainCard::TryAgainSprite);
}

TEST(StalemateClock, ShowsWholeSecondsRoundedUp) {
  const std::pair<float, const char*> cases[] = {{15, "0:15"}, {14.01f, "0:15"}, {9.5f, "0:10"}, {0.2f, "0:01"},
                                                 {0, "0:00"}, {-3, "0:00"},      {75, "1:15"},  {INFINITY, "0:00"}};
  for (const auto& [left, text] : cases) EXPECT_EQ(StalemateClock::Format(left), text) << left;
}

// Text is drawn for the screen's real pixels: every glyph's rectangle starts on a whole pixel and
// is exactly one cell of the atlas made for its dot size, so the atlas is neither shrunk nor
// stretched (shrinking a 6-pixel-dot atlas to a small label is what dropped strokes: YOU read
// as YIU). Sizes are the HUD's labels and level line at a phone, the reference and a small window.
TEST(HudText, GlyphsLandOnWholePixelsAtTheAtlasOwnSize) {
  struct Case {
    int screenW, screenH;
    float height;      // asked
    int dot;           // screen pixels per glyph dot
    int atlasDot;
  };
  const Case cases[] = {
      {388, 691, 22 * 388 / 540.0f, 2, 2},   // "YOU" in a 388 × 691 window
      {388, 691, 40 * 388 / 540.0f, 3, 3},   // "LEVEL 1" there
      {540, 960, 22, 2, 2},
      {540, 960, 40, 4, 4},
      {200, 356, 22 * 200 / 540.0f, 1, 1},  // tiny: one pixel a dot
      {1440, 2560, 40 * 1440 / 540.0f, 10, 10},
      {2160, 3840, 40 * 4.0f, 16, 8},        // above the largest atlas: twice the 8-pixel one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + " height " + std::to_string(c.height));
    FlowWorld w;
    platform::Screen::SetSize(c.screenW, c.screenH);
    auto& text = w.scene.CreateObject("Text").AddComponent<HudText>();
    text.text = "YOU 1";
    text.height = c.height;
    text.anchor = {0.5f, 0.9f};
    text.position = {0.3f, -0.45f};  // off the pixel grid on purpose
    w.Frame();
    const HudText::Pixels p = HudText::PixelsFor(c.height);
    EXPECT_EQ(p.dot, c.dot);
    EXPECT_EQ(p.atlasDot, c.atlasDot);
    int drawn = 0;
    float lastX = -1;
    for (const platform::ui::Image* g : text.object().GetComponentsInChildren<platform::ui::Image>()) {
      if (!g->Enabled()) continue;
      ++drawn;
      const platform::ui::ScreenRect r = g->Rect();
      EXPECT_EQ(r.x, std::round(r.x));
      EXPECT_EQ(r.y, std::round(r.y));
      EXPECT_EQ(r.width, HudText::CellDotsWide * c.dot);
      EXPECT_EQ(r.height, HudText::CellDotsHigh * c.dot);
      EXPECT_EQ(g->sprite, "UI/Font" + std::to_string(c.atlasDot));
      if (lastX >= 0) {
        EXPECT_GT(r.x - lastX, 5 * c.dot) << "glyphs overlap";
      }
      lastX = r.x;
    }
    EXPECT_EQ(drawn, 4);  // the space draws nothing
    // The line is centred where it was asked, to the pixel.
    const float middle = 0.5f * static_cast<float>(c.screenW) + 0.3f;
    EXPECT_NEAR(lastX + HudText::CellDotsWide * c.dot - text.Width() * 0.5f, middle, 1.0f);
  }
}

}  // namespace
