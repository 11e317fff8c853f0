// SoundPlayer: random draws in a fixed order through the started manager.
#include "HyperCasual/Scripts/SoundComponents.h"
#include "HyperCasual/Scripts/SoundPlayer.h"
#include "platform/assets/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "SoundTestWorld.h"

namespace soundtest {
namespace {

using Morup::HyperCasual::SoundPlayer;

// Fixture for driving a SoundPlayer against a real manager. NewPlayer switches the object off
// before adding the component, so setting the fields cannot trigger a play; a test then calls
// Play() directly or activates the object itself.
struct PlayerTest : SoundTestWorld {
  SoundPlayer& NewPlayer(std::vector<std::string> names, bool manual = true) {
    platform::SceneObject& o = scene.CreateObject("Player");
    o.SetActive(false);
    auto& p = o.AddComponent<SoundPlayer>();
    p.clipNames = std::move(names);
    p.manual = manual;
    return p;
  }
  // The shared generator's first value after seeding.
  static uint32_t FirstDraw(uint32_t seed) {
    // Seeding and drawing leaves the generator one value further on, so callers seed again with
    // the same number before the code under test runs.
    platform::Random::InitState(seed);
    return platform::Random::NextUInt();
  }
};

TEST_F(PlayerTest, DoesNothingBeforeTheManagerStartsOrAfterItIsGone) {
  SoundPlayer& p = NewPlayer({"A", "B"});
  const uint32_t first = FirstDraw(5);
  platform::LogCapture log;
  platform::Random::InitState(5);
  p.Play();
  EXPECT_EQ(platform::Random::NextUInt(), first);  // nothing was drawn
  Start();
  scene.Destroy(manager->object());
  scene.EndOfFrame();
  // The base fixture's destructor and Frame() use this pointer whenever it is not null, so it must
  // not outlive the destroyed object.
  manager = nullptr;
  platform::Random::InitState(5);
  p.Play();
  EXPECT_EQ(platform::Random::NextUInt(), first);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PlayerTest, DrawsIndexLevelPitchDelayInThatOrder) {
  Start();
  Loaded({"A", "B", "C", "Long"});
  SoundPlayer& p = NewPlayer({"A", "B", "C", "Long"});
  p.volumeMin = -12;
  p.volumeMax = -2;
  p.pitchMin = 0.8f;
  p.pitchMax = 1.25f;
  p.delayMin = 0.1f;
  p.delayMax = 0.4f;
  for (uint32_t seed : {1u, 2u, 3u, 42u}) {
    // Frees the channels, so each seed's request is looked for on channel 0 again.
    manager->StopAllSe();
    platform::Random::InitState(seed);
    // The expected values come from the same four draws in the same order; swapping two of them
    // would change the results. The upper bound 4 has to be exclusive, as the result indexes four
    // names.
    const int index = platform::Random::Range(0, 4);
    const float level = platform::Random::Range(-12.0f, -2.0f);
    const float pitch = platform::Random::Range(0.8f, 1.25f);
    const float delay = platform::Random::Range(0.1f, 0.4f);
    platform::Random::InitState(seed);
    p.Play();
    Channel& c = Se(0);
    EXPECT_EQ(c.ClipName(), p.clipNames[static_cast<size_t>(index)]) << seed;
    EXPECT_FLOAT_EQ(c.Volume(), level) << seed;
    EXPECT_FLOAT_EQ(Src(c).Pitch(), pitch) << seed;
    EXPECT_FALSE(c.Looping());
    // The delay: the request starts at the first frame at which no delay is left over.
    int frames = 0;
    // A delay of 0.12 leaves 0.07, 0.02, then -0.03, so frames is 3: still silent after the third
    // frame, playing after the fourth. Subtracting step by step avoids a division that could round
    // differently near a multiple of 0.05.
    float left = delay;
    while (left > 0) {
      left -= 0.05f;
      ++frames;
    }
    for (int i = 0; i < frames; ++i) Frame(0.05f);
    EXPECT_FALSE(c.Playing()) << seed;
    Frame(0.05f);
    EXPECT_TRUE(c.Playing()) << seed;
  }
}

TEST_F(PlayerTest, EmptyNamesDrawNothing) {
  Start();
  SoundPlayer& p = NewPlayer({});
  const uint32_t first = FirstDraw(9);
  platform::Random::InitState(9);
  p.Play();
  EXPECT_EQ(platform::Random::NextUInt(), first);
  EXPECT_FALSE(Se(0).Busy());
}

TEST_F(PlayerTest, DefaultRangesGiveFullLevelUnchangedPitchNoDelay) {
  Start();
  Loaded({"Long"});
  SoundPlayer& p = NewPlayer({"Long"});
  p.Play();
  // Checked without running a frame, so even a one-frame delay would fail here. A level of 0 dB is
  // full volume.
  EXPECT_TRUE(Se(0).Playing());
  EXPECT_FLOAT_EQ(Src(Se(0)).Pitch(), 1.0f);
  EXPECT_FLOAT_EQ(Se(0).Volume(), 0.0f);
}

TEST_F(PlayerTest, TwoPlaysOfTheSameNameShareOneChannel) {
  Start();
  Loaded({"Long"});
  SoundPlayer& p = NewPlayer({"Long"});
  p.Play();
  p.Play();
  EXPECT_TRUE(Se(0).Playing());
  EXPECT_FALSE(Se(1).Busy());
  // The repeated request must not leave a second reference to the clip behind.
  EXPECT_EQ(Se(0).Clip()->ReferenceCount(), 1);
}

TEST_F(PlayerTest, PlaysOnEachEnableUnlessManual) {
  Start();
  Loaded({"Tone05", "Long"});
  SoundPlayer& automatic = NewPlayer({"Tone05"}, /*manual=*/false);
  SoundPlayer& manual = NewPlayer({"Long"}, /*manual=*/true);
  // The manual player is enabled first, while every channel is idle, so a busy channel 0 could
  // only come from it.
  manual.object().SetActive(true);
  EXPECT_FALSE(Se(0).Busy());
  automatic.object().SetActive(true);
  EXPECT_EQ(Se(0).ClipName(), "Tone05");
  // The tone runs out around the fifth render. Frame() ticks the manager before rendering, so the
  // channel is freed a frame later at the earliest; eight frames leave room for that.
  for (int i = 0; i < 8; ++i) Frame(0.1f);  // 0.5 s: it ends
  EXPECT_FALSE(Se(0).Busy());
  automatic.object().SetActive(false);
  automatic.object().SetActive(true);
  EXPECT_EQ(Se(0).ClipName(), "Tone05");
  EXPECT_FALSE(Se(1).Busy());
}

// Made from a template, a player is enabled with its fields already set: it plays at once, unless manual.
TEST_F(PlayerTest, APlayerCreatedEnabledFromATemplatePlaysUnlessManual) {
  // The templates name their component by type string, so the types are registered before any
  // template is loaded.
  RegisterSoundComponents();
  // Equal volume bounds leave the random level only one possible value, -6, which can then be
  // checked exactly.
  audiotest::WriteText(dir / "Prefabs/Hit.json", R"({"components": [
      {"type": "SoundPlayer", "clipNames": ["Long"], "volumeMin": -6, "volumeMax": -6}]})");
  audiotest::WriteText(dir / "Prefabs/Quiet.json", R"({"components": [
      {"type": "SoundPlayer", "clipNames": ["Tone1"], "manual": true}]})");
  Start();
  Loaded({"Long", "Tone1"});
  auto quiet = platform::AssetDatabase::Load<platform::Template>("Prefabs/Quiet");
  auto hit = platform::AssetDatabase::Load<platform::Template>("Prefabs/Hit");
  ASSERT_NE(quiet, nullptr);
  ASSERT_NE(hit, nullptr);
  // Instantiated before the other one, so an idle channel 0 shows that manual was already set when
  // the player was enabled.
  ASSERT_NE(platform::Instantiate(scene, *quiet), nullptr);
  EXPECT_FALSE(Se(0).Busy());
  ASSERT_NE(platform::Instantiate(scene, *hit), nullptr);
  EXPECT_EQ(Se(0).ClipName(), "Long");
  EXPECT_TRUE(Se(0).Playing());
  EXPECT_FLOAT_EQ(Se(0).Volume(), -6);
  EXPECT_FALSE(Se(1).Busy());
}

}  // namespace
}  // namespace soundtest
