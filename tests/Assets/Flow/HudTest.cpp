// The HUD in the real game scene: the first-run hint, the level number and health bars, and the
// failed level's card and fade.
#include <gtest/gtest.h>

#include "FlowWorld.h"
#include "Hud/DuelHud.h"
#include "Hud/FirstRunHint.h"
#include "Hud/TryAgainCard.h"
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
  ASSERT_TRUE(w.RunUntil([&] { return Must(w.L().GetEnemy()).CurrentState() != Enemy::State::Idle; }, 1500));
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

}  // namespace
