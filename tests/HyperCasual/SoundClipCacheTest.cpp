// The clip cache on the real asset database: load paths, failures, recency and trimming.
#include <AL/al.h>

#include <cstdio>

#include "platform/core/Log.h"
#include "SoundTestWorld.h"

namespace soundtest {
namespace {

using platform::LogCapture;
using platform::LogLevel;
using ClipManager = SoundManager::ClipManager;

// Most tests here build their own ClipManager and start no sound manager, so nothing else ticks or
// trims the cache under test. The 34 small files allow a cache of 32 to be overfilled.
struct CacheTest : SoundTestWorld {
  CacheTest() {
    for (int i = 0; i < 34; ++i) audiotest::WriteTone(dir / "Many" / (Name(i) + ".wav"), 0.01, 8000);
  }
  static std::string Name(int i) {
    char name[16];
    // Names run from c100 to c133, three digits each, and fit the buffer with room to spare.
    std::snprintf(name, sizeof name, "c%d", 100 + i);
    return name;
  }
  // Completes the database's loads (end of frame), then one cache tick.
  static void Tick(ClipManager& cache) {
    // The database must go first: a cache ticked before it would still find the requests running
    // and pick up the results one tick later.
    platform::AssetDatabase::Update();
    cache.ManualUpdate(0.02f);
  }
};

TEST_F(CacheTest, RootPathRules) {
  struct Case {
    const char* root;
    const char* name;
    const char* prefix;
    bool loads;
  } cases[] = {
      {"Sounds", "Tone1", "Sounds/", true},
      {"", "Sounds/Tone1", "", true},
      {"Sounds/", "Tone1", "Sounds//", false},  // the doubled slash is refused by the asset layer
  };
  // A non-empty root gets a slash appended without a check for one already there, and an empty
  // root stays empty so that the name is the whole path.
  for (const Case& c : cases) {
    ClipManager cache(c.root, 32);
    EXPECT_EQ(cache.RootPath(), c.prefix);
    LogCapture log;
    auto clip = cache.Load(c.name, false);
    Tick(cache);
    EXPECT_EQ(clip->AudioClip() != nullptr, c.loads) << c.root;
    if (c.loads) {
      EXPECT_EQ(clip->AudioClip()->Path(), std::string(c.prefix) + c.name);
    } else {
      EXPECT_EQ(log.Count(LogLevel::Exception, std::string("can't load asset name=") + c.name), 1);
    }
    cache.Dispose();
  }
}

// A file that is absent and one that cannot be read share a text. An asset that loads but has
// another type gets its own, naming that type. All three count as loading until the tick, since
// failures are also found out there.
TEST_F(CacheTest, TheTwoFailureTexts) {
  ClipManager cache("Sounds", 32);
  LogCapture log;
  auto missing = cache.Load("Nothing", false);
  auto json = cache.Load("NotAudio", false);
  auto broken = cache.Load("Broken", false);
  EXPECT_TRUE(missing->Loading() && json->Loading() && broken->Loading());
  Tick(cache);
  ASSERT_NE(missing->Exception(), nullptr);
  EXPECT_STREQ(missing->Exception()->what(), "can't load asset name=Nothing");
  ASSERT_NE(json->Exception(), nullptr);
  EXPECT_STREQ(json->Exception()->what(), "the asset is not AudioClip type=Template");
  ASSERT_NE(broken->Exception(), nullptr);
  EXPECT_STREQ(broken->Exception()->what(), "can't load asset name=Broken");
  EXPECT_EQ(log.Count(LogLevel::Exception, "can't load asset name=Nothing"), 1);
  EXPECT_EQ(log.Count(LogLevel::Exception, "the asset is not AudioClip type=Template"), 1);
  EXPECT_FALSE(json->Loading());
  Tick(cache);  // logged once only
  EXPECT_EQ(log.Count(LogLevel::Exception, "can't load asset name=Nothing"), 1);
  EXPECT_EQ(cache.Count(), 3);  // failed clips stay cached
}

TEST_F(CacheTest, LoadingTwiceBeforeDoneGivesOneClipAtTheFront) {
  ClipManager cache("Sounds", 32);
  auto a = cache.Load("Tone1", false);
  cache.Load("Tone2", false);
  // The repeated request returns the existing record and moves it to the front, which puts Tone1
  // ahead of the later Tone2.
  auto again = cache.Load("Tone1", false);
  EXPECT_EQ(a, again);
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.RankedNames(), (std::list<std::string>{"Tone1", "Tone2"}));
  Tick(cache);
  EXPECT_FLOAT_EQ(a->Length(), 1.0f);
  EXPECT_FLOAT_EQ(cache.GetClipLength("Tone2"), 2.0f);
}

TEST_F(CacheTest, LengthAndLoadingOfNamesNotCachedOrStillLoading) {
  ClipManager cache("Sounds", 32);
  EXPECT_FALSE(cache.IsLoading("Tone1"));
  // Zero stands for a length not known yet, both for a name the cache has not seen and for one
  // still loading.
  EXPECT_EQ(cache.GetClipLength("Tone1"), 0.0f);
  cache.Load("Tone1", false);
  EXPECT_TRUE(cache.IsLoading("Tone1"));
  EXPECT_EQ(cache.GetClipLength("Tone1"), 0.0f);
  Tick(cache);
  EXPECT_FALSE(cache.IsLoading("Tone1"));
}

TEST_F(CacheTest, OneOverTheSizeUnloadsExactlyTheLeastRecentlyAskedFor) {
  ClipManager cache("Many", 32);
  // This asks for c100 to c132, which is 33 clips. Once c100 is asked for again, c101 is last in
  // rank, so it is the one to go and c102 becomes the new last.
  for (int i = 0; i < 33; ++i) cache.Load(Name(i), false);
  cache.Load(Name(0), false);  // asked again: now the most recent; c101 is the oldest
  platform::AssetDatabase::Update();
  cache.ManualUpdate(0.02f);
  EXPECT_EQ(cache.Count(), 32);
  EXPECT_EQ(cache.Find(Name(1)), nullptr);
  EXPECT_NE(cache.Find(Name(0)), nullptr);
  EXPECT_EQ(cache.RankedNames().front(), Name(0));
  EXPECT_EQ(cache.RankedNames().back(), Name(2));
}

TEST_F(CacheTest, SizeZeroUnloadsEveryFreeLoadedClipEachTick) {
  ClipManager cache("Sounds", 0);
  auto held = cache.Load("Tone1", false);
  held->Refer();
  cache.Load("Tone2", false);
  cache.Load("Missing", false);
  Tick(cache);
  EXPECT_EQ(cache.Count(), 1);  // the loaded and the failed one went; the referenced stays
  // The test still holds the shared pointer, yet the clip goes: the reference count keeps a clip
  // cached, not ownership of its record.
  held->Release();
  cache.ManualUpdate(0.02f);
  EXPECT_EQ(cache.Count(), 0);
}

TEST_F(CacheTest, ReferencedAndLoadingClipsAreNeverTrimmed) {
  // The size is a target and not a hard limit. Four referenced clips stay in a cache of two, and
  // clips still loading come on top of that, making six.
  ClipManager cache("Many", 2);
  std::vector<std::shared_ptr<SoundManager::Clip>> held;
  for (int i = 0; i < 4; ++i) held.push_back(cache.Load(Name(i), false));
  for (auto& c : held) c->Refer();
  Tick(cache);
  EXPECT_EQ(cache.Count(), 4);
  cache.Load(Name(10), false);  // loading: its request is not done before this tick
  cache.Load(Name(11), false);
  cache.ManualUpdate(0.02f);
  EXPECT_EQ(cache.Count(), 6);
  EXPECT_TRUE(cache.IsLoading(Name(10)));
  platform::AssetDatabase::Update();
  cache.ManualUpdate(0.02f);  // now loaded and unreferenced: those two go, the held four stay
  EXPECT_EQ(cache.Count(), 4);
  held[3]->Release();
  cache.ManualUpdate(0.02f);
  // Three is still over the size of two, but the remaining clips are referenced.
  EXPECT_EQ(cache.Count(), 3);
  EXPECT_EQ(cache.Find(Name(3)), nullptr);
}

TEST_F(CacheTest, APreloadedClipSurvivesWithinTheSizeUntilUnloadUnused) {
  ClipManager cache("Sounds", 32);
  auto loading = cache.Load("Tone3", false);
  cache.UnloadUnused();  // still loading: kept
  EXPECT_EQ(cache.Count(), 1);
  for (int i = 0; i < 3; ++i) Tick(cache);
  EXPECT_EQ(cache.Count(), 1);
  // Unlike the trim in a tick, this ignores the cache size, so one free clip out of a possible 32
  // is unloaded too.
  cache.UnloadUnused();
  EXPECT_EQ(cache.Count(), 0);
}

TEST_F(CacheTest, TryUnloadGivesBackOneReference) {
  ClipManager cache("Sounds", 32);
  auto clip = cache.Load("Tone1", false);
  Tick(cache);
  clip->Refer();
  clip->Refer();
  // The count goes from 2 to 1 and the clip stays; the next call takes it to 0 and removes it.
  cache.TryUnload("Tone1");
  EXPECT_EQ(cache.Count(), 1);
  cache.TryUnload("Tone1");
  EXPECT_EQ(cache.Count(), 0);
  cache.TryUnload("Tone1");  // not cached: nothing
  EXPECT_EQ(clip->AudioClip(), nullptr);  // the holder keeps an empty, valid record
}

TEST_F(CacheTest, AFailedClipIsTrimmedAndTheNextLoadTriesAgain) {
  ClipManager cache("Sounds", 32);
  auto failed = cache.Load("Later", false);
  Tick(cache);
  ASSERT_NE(failed->Exception(), nullptr);
  cache.UnloadUnused();
  EXPECT_EQ(cache.Count(), 0);
  // The file is written only after the first load has failed. The stale failure has to leave the
  // cache first, so that the next request makes a new record and reads the disk again.
  audiotest::WriteTone(dir / "Sounds/Later.wav", 0.5);
  auto retry = cache.Load("Later", false);
  EXPECT_NE(retry, failed);
  Tick(cache);
  EXPECT_EQ(retry->Exception(), nullptr);
  EXPECT_FLOAT_EQ(retry->Length(), 0.5f);
}

TEST_F(CacheTest, UnloadingAClipFreesItsOpenALBuffer) {
  ClipManager cache("Sounds", 32);
  auto a = cache.Load("Tone1", false);
  auto b = cache.Load("Tone2", false);
  Tick(cache);
  // Buffer ids are copied while the clips are loaded, because an unloaded record no longer has an
  // audio clip to ask.
  const ALuint bufferA = a->AudioClip()->Buffer();
  const ALuint bufferB = b->AudioClip()->Buffer();
  b->Refer();
  a.reset();
  cache.UnloadUnused();
  EXPECT_FALSE(alIsBuffer(bufferA));
  EXPECT_TRUE(alIsBuffer(bufferB));
  EXPECT_FALSE(platform::AssetDatabase::IsCached("Sounds/Tone1"));
  cache.Dispose();  // whatever the reference count
  EXPECT_FALSE(alIsBuffer(bufferB));
  EXPECT_EQ(cache.Count(), 0);
}

TEST_F(CacheTest, DisposeEmptiesTheCacheAndAbandonsRunningLoads) {
  ClipManager cache("Sounds", 32);
  cache.Load("Tone1", false);
  Tick(cache);
  cache.Load("Tone2", false);  // still running
  cache.Dispose();
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_TRUE(cache.RankedNames().empty());
  // Dispose drops the cache's interest in Tone2 but does not cancel the request. Tone1 had
  // finished before, so Dispose unloaded it from the database as well.
  platform::AssetDatabase::Update();  // the abandoned load finishes into the database's cache only
  EXPECT_TRUE(platform::AssetDatabase::IsCached("Sounds/Tone2"));
  EXPECT_FALSE(platform::AssetDatabase::IsCached("Sounds/Tone1"));
}

TEST_F(CacheTest, TheManagerTrimsAtItsFrameTickButKeepsWhatChannelsPlay) {
  Start(2, 1);
  manager->PlaySe("Long", 0, true);
  manager->Preload(std::vector<std::string>{"Tone1", "Tone2"}, false);
  // The first frame ends with the database completing the loads; the second lets the cache see
  // them and trim. Tone1 and Tone2 have no reference, while the looping channel holds one on Long.
  Frame(0.02f);
  Frame(0.02f);
  EXPECT_EQ(manager->Clips()->Count(), 1);
  EXPECT_EQ(manager->Clips()->RankedNames().front(), "Long");
  EXPECT_TRUE(Se(0).Playing());
}

}  // namespace
}  // namespace soundtest
