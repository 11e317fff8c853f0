#include <sys/stat.h>

#include "AssetFixture.h"
#include "platform/app/PlayerLoop.h"
#include "platform/assets/Instantiate.h"
#include "platform/core/Time.h"

namespace assets_test {
namespace {

// Drives frames through the real player loop, the database's work as its end-of-frame step.
class AssetDatabaseTest : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    TimeControl::Reset();
    loop_.AddEndOfFrameStep(&AssetDatabase::Update);
    Write("A.json", R"({"name": "A"})");
    Write("B.json", R"({"name": "B"})");
    Write("Sub/C.json", R"({"name": "C"})");
    Write("Tables/D.json", R"({"prefab": "asset:Sub/C"})");
  }
  void Frame() { loop_.Frame(0.02); }

  Scene scene_;
  PlayerLoop loop_{scene_};
};

TEST_F(AssetDatabaseTest, SyncLoadIsCachedByTypeAndPath) {
  auto a = AssetDatabase::Load<Template>("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(AssetDatabase::Load<Template>("A"), a);
  EXPECT_EQ(a->Path(), "A");
  EXPECT_EQ(a->FileName(), "A.json");
  EXPECT_EQ(a->TypeName(), "Template");
  EXPECT_EQ(a->Json()["name"], "A");
  EXPECT_EQ(AssetDatabase::CachedCount(), 1u);
}

// Names are checked as text; a symbolic link inside the root can still lead anywhere. What it
// resolves to decides: outside the root it is refused (loaded now, later, or referred to by
// another asset), inside it is followed.
TEST_F(AssetDatabaseTest, ALinkLeadingOutOfTheRootIsRefusedOneInsideIsFollowed) {
  namespace fs = std::filesystem;
  const fs::path outside = root_.string() + "-outside";
  fs::create_directories(outside / "Dir");
  std::ofstream(outside / "Secret.json") << R"({"name": "Secret"})";
  std::ofstream(outside / "Dir" / "X.json") << R"({"name": "X"})";
  fs::create_symlink(outside / "Secret.json", root_ / "Out.json");
  fs::create_symlink(outside / "Dir", root_ / "OutDir");
  fs::create_symlink("A.json", root_ / "In.json");
  Write("Tables/E.json", R"({"prefab": "asset:Out"})");
  const std::string real = fs::canonical(outside).string();

  std::string error;
  EXPECT_EQ(AssetDatabase::Load(std::type_index(typeid(Template)), "Out", &error), nullptr);
  EXPECT_EQ(error, "Out.json: refused: it is a link to " + real + "/Secret.json, outside the asset root");
  EXPECT_EQ(AssetDatabase::Load(std::type_index(typeid(Asset)), "OutDir/X", &error), nullptr);
  EXPECT_EQ(error, "OutDir/X.json: refused: it is a link to " + real + "/Dir/X.json, outside the asset root");
  EXPECT_EQ(AssetDatabase::Load(std::type_index(typeid(TestTable)), "Tables/E", &error), nullptr);
  EXPECT_NE(error.find("Out.json: refused: it is a link to "), std::string::npos) << error;
  {
    LogCapture log;
    auto later = AssetDatabase::LoadAsync<Template>("Out");
    Frame();
    EXPECT_TRUE(later->IsDone());
    EXPECT_EQ(later->Result(), nullptr);
    EXPECT_EQ(Errors(log), std::vector<std::string>{"Out.json: refused: it is a link to " + real +
                                                    "/Secret.json, outside the asset root"});
  }
  auto in = AssetDatabase::Load<Template>("In");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->Json()["name"], "A");
  fs::remove_all(outside);
}

// A file far bigger than any asset is refused without being read into memory.
TEST_F(AssetDatabaseTest, AFileFarTooBigForAnAssetIsRefusedUnread) {
  std::ofstream(root_ / "Huge.json").close();
  std::filesystem::resize_file(root_ / "Huge.json", 65u << 20);  // sparse: costs no disk
  std::string error;
  EXPECT_EQ(AssetDatabase::Load(std::type_index(typeid(Template)), "Huge", &error), nullptr);
  EXPECT_EQ(error, "Huge.json: cannot be read: larger than 67108864 bytes");
}

TEST_F(AssetDatabaseTest, AsyncLoadIsDoneAtTheEndOfTheFrameItWasAskedIn) {
  auto first = AssetDatabase::LoadAsync<Template>("A");
  auto second = AssetDatabase::LoadAsync<Template>("A");  // before the first is done: same load
  auto table = AssetDatabase::LoadAsync<TestTable>("Tables/D");
  EXPECT_FALSE(first->IsDone());
  EXPECT_EQ(first->Result(), nullptr);
  EXPECT_FALSE(table->IsDone());
  Frame();
  ASSERT_TRUE(first->IsDone());
  ASSERT_TRUE(second->IsDone());
  ASSERT_NE(first->Result(), nullptr);
  EXPECT_EQ(first->Result(), second->Result());
  EXPECT_EQ(first->Result(), AssetDatabase::Load<Template>("A"));  // cached now
  ASSERT_TRUE(table->IsDone());
  ASSERT_NE(table->Result(), nullptr);
  EXPECT_EQ(table->Result()->prefab, AssetDatabase::Load<Template>("Sub/C"));
  // A cached asset is done at once.
  auto again = AssetDatabase::LoadAsync<Template>("A");
  EXPECT_TRUE(again->IsDone());
  EXPECT_EQ(again->Result(), first->Result());
}

// Files still on their way (a page downloads the sounds after the first frame): an asynchronous
// load of one waits for its arrival, however it is asked for; a file that is not expected, or
// one said to have come but not there, fails as before; Clear() ends the waiting loads.
TEST_F(AssetDatabaseTest, AnAsyncLoadOfAnExpectedFileWaitsUntilItArrives) {
  LogCapture log;
  AssetDatabase::ExpectFiles({"Late/E.json", "Late/Never.json", "A.json"});  // A is there: not waited for
  auto typed = AssetDatabase::LoadAsync<Template>("Late/E");
  auto any = AssetDatabase::LoadAsync<Asset>("Late/E");
  auto never = AssetDatabase::LoadAsync<Template>("Late/Never");
  auto missing = AssetDatabase::LoadAsync<Template>("Late/Missing");
  auto present = AssetDatabase::LoadAsync<Template>("A");
  Frame();
  EXPECT_FALSE(typed->IsDone());
  EXPECT_FALSE(any->IsDone());
  EXPECT_FALSE(never->IsDone());
  EXPECT_EQ(AssetDatabase::WaitingCount(), 3u);
  ASSERT_TRUE(missing->IsDone());
  EXPECT_EQ(missing->Result(), nullptr);
  ASSERT_TRUE(present->IsDone());
  EXPECT_NE(present->Result(), nullptr);
  EXPECT_EQ(Errors(log), std::vector<std::string>{"Late/Missing.json: no such file"});
  std::string error;
  EXPECT_EQ(AssetDatabase::Load(std::type_index(typeid(Template)), "Late/E", &error), nullptr);  // never waits
  EXPECT_EQ(error, "Late/E.json: no such file");

  // Written but not yet said to have come (a page writes a package's files one by one).
  Write("Late/E.json", R"({"name": "E"})");
  Frame();
  EXPECT_FALSE(typed->IsDone());
  AssetDatabase::FileArrived("Late/E.json");
  AssetDatabase::FileArrived("Late/Unknown.json");  // not expected: nothing happens
  Frame();
  ASSERT_TRUE(typed->IsDone());
  ASSERT_NE(typed->Result(), nullptr);
  EXPECT_EQ(typed->Result()->Json()["name"], "E");
  ASSERT_TRUE(any->IsDone());
  EXPECT_EQ(any->Result(), typed->Result());
  EXPECT_FALSE(never->IsDone());
  EXPECT_EQ(AssetDatabase::WaitingCount(), 1u);

  // Said to have come, but not there: the load fails as for any missing file.
  AssetDatabase::FileArrived("Late/Never.json");
  Frame();
  ASSERT_TRUE(never->IsDone());
  EXPECT_EQ(never->Result(), nullptr);
  EXPECT_EQ(Errors(log), (std::vector<std::string>{"Late/Missing.json: no such file", "Late/Never.json: no such file"}));

  AssetDatabase::ExpectFiles({"Late/F.json"});
  auto cleared = AssetDatabase::LoadAsync<Template>("Late/F");
  AssetDatabase::Clear();
  ASSERT_TRUE(cleared->IsDone());
  EXPECT_EQ(cleared->Result(), nullptr);
  EXPECT_EQ(AssetDatabase::WaitingCount(), 0u);
  auto unexpected = AssetDatabase::LoadAsync<Template>("Late/F");  // Clear() forgot the names
  EXPECT_TRUE(unexpected->IsDone());
}

TEST_F(AssetDatabaseTest, AsyncLoadOfAnyTypeAndItsTypeName) {
  auto any = AssetDatabase::LoadAsync<Asset>("Sub/C");
  Frame();
  ASSERT_TRUE(any->IsDone());
  std::shared_ptr<Asset> loaded = any->Result();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->TypeName(), "Template");
  EXPECT_NE(std::dynamic_pointer_cast<Template>(loaded), nullptr);
  // A template asked for as a data asset: its keys are no fields of the table.
  LogCapture log;
  auto wrong = AssetDatabase::LoadAsync<TestTable>("A");
  Frame();
  EXPECT_TRUE(wrong->IsDone());
  EXPECT_EQ(wrong->Result(), nullptr);
  EXPECT_EQ(Errors(log), std::vector<std::string>{"A.json: /name: unknown field"});
}

TEST_F(AssetDatabaseTest, AsyncFailuresAreDoneWithoutAResultAndLoggedOnce) {
  Write("Broken.json", R"({"components": [{"type": "TestHealth", "lives": "many"}]})");
  LogCapture log;
  auto missing = AssetDatabase::LoadAsync<Template>("Nope");
  EXPECT_TRUE(missing->IsDone());
  EXPECT_EQ(missing->Result(), nullptr);
  auto broken = AssetDatabase::LoadAsync<Template>("Broken");
  EXPECT_FALSE(broken->IsDone());
  Frame();
  EXPECT_TRUE(broken->IsDone());
  EXPECT_EQ(broken->Result(), nullptr);
  EXPECT_EQ(Errors(log), (std::vector<std::string>{"Nope.json: no such file",
                                                   "Broken.json: /components/0/lives: expected an integer"}));
  Frame();
  EXPECT_EQ(Errors(log).size(), 2u);
}

// Something at the asset's name that is not a file to read is named as such, not as missing.
TEST_F(AssetDatabaseTest, AnAssetThatIsNotARegularFileIsSaidToBeSo) {
  std::filesystem::create_directories(root_ / "Levels");
  ASSERT_EQ(::mkfifo((root_ / "Levels" / "Pipe.json").c_str(), 0600), 0);
  std::filesystem::create_directories(root_ / "Levels" / "Folder.json");
  LogCapture log;
  EXPECT_EQ(AssetDatabase::Load<Template>("Levels/Pipe"), nullptr);
  EXPECT_EQ(AssetDatabase::Load<Template>("Levels/Folder"), nullptr);
  EXPECT_EQ(AssetDatabase::Load<Template>("Levels/Nope"), nullptr);
  EXPECT_EQ(Errors(log), (std::vector<std::string>{"Levels/Pipe.json: not a regular file",
                                                   "Levels/Folder.json: not a regular file",
                                                   "Levels/Nope.json: no such file"}));
}

TEST_F(AssetDatabaseTest, SyncLoadWhileAnAsyncLoadIsPendingGivesOneInstance) {
  auto async = AssetDatabase::LoadAsync<Template>("B");
  auto sync = AssetDatabase::Load<Template>("B");
  ASSERT_NE(sync, nullptr);
  Frame();
  EXPECT_EQ(async->Result(), sync);
}

TEST_F(AssetDatabaseTest, UnloadDropsFromTheCacheAndFreesWhenNobodyHoldsIt) {
  auto a = AssetDatabase::Load<Template>("A");
  std::weak_ptr<Template> weakB = AssetDatabase::Load<Template>("B");
  AssetDatabase::Unload("A");
  AssetDatabase::Unload("B");
  EXPECT_FALSE(AssetDatabase::IsCached("A"));
  EXPECT_FALSE(AssetDatabase::IsCached("B"));
  EXPECT_TRUE(weakB.expired());  // nobody else held it
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Json()["name"], "A");  // still usable by its holder
  EXPECT_EQ(AssetDatabase::Load<Template>("A"), a);  // held elsewhere: the same instance comes back
  EXPECT_TRUE(AssetDatabase::IsCached("A"));
}

// Releases the way the level sequence does: start, then wait a frame at a time until done.
struct Releaser : Component {
  int framesWaited = -1;
  bool done = false;
  Routine Run() {
    auto op = AssetDatabase::ReleaseUnused();
    framesWaited = 0;
    while (!op->IsDone()) {
      ++framesWaited;
      co_await NextFrame();
    }
    done = true;
  }
  void OnStart() override { StartRoutine(Run()); }
};

TEST_F(AssetDatabaseTest, ReleaseUnusedKeepsWhatIsHeldAndWhatHeldAssetsReferTo) {
  Write("Prefabs/Holder.json", R"({"components": [{"type": "TestLink", "prefab": "asset:B"}]})");
  Write("Tables/E.json", R"({"prefab": "asset:Sub/C"})");
  auto a = AssetDatabase::Load<Template>("A");                     // held by the test
  ASSERT_NE(AssetDatabase::Load<TestTable>("Tables/D"), nullptr);  // holds Sub/C; held by nobody
  auto e = AssetDatabase::Load<TestTable>("Tables/E");             // held: keeps Sub/C alive
  auto holder = AssetDatabase::Load<Template>("Prefabs/Holder");
  ASSERT_NE(holder, nullptr);
  SceneObject* instance = Instantiate(scene_, *holder);  // a component holds B
  ASSERT_NE(instance, nullptr);
  holder.reset();
  EXPECT_EQ(AssetDatabase::CachedCount(), 6u);

  auto& releaser = scene_.CreateObject("Releaser").AddComponent<Releaser>();
  Frame();  // asked in this frame, released at its end
  EXPECT_FALSE(releaser.done);
  Frame();  // seen done in the next frame's routine pass
  EXPECT_TRUE(releaser.done);
  EXPECT_EQ(releaser.framesWaited, 1);
  EXPECT_TRUE(AssetDatabase::IsCached("A"));
  EXPECT_TRUE(AssetDatabase::IsCached("B"));
  EXPECT_TRUE(AssetDatabase::IsCached("Sub/C"));
  EXPECT_TRUE(AssetDatabase::IsCached("Tables/E"));
  EXPECT_FALSE(AssetDatabase::IsCached("Tables/D"));
  EXPECT_FALSE(AssetDatabase::IsCached("Prefabs/Holder"));

  // An instance destroyed in the frame of the release lets its assets go in that frame.
  e.reset();
  scene_.Destroy(*instance);
  auto op = AssetDatabase::ReleaseUnused();
  EXPECT_FALSE(op->IsDone());
  Frame();
  EXPECT_TRUE(op->IsDone());
  EXPECT_FALSE(AssetDatabase::IsCached("B"));
  EXPECT_FALSE(AssetDatabase::IsCached("Sub/C"));  // only E held it
  EXPECT_FALSE(AssetDatabase::IsCached("Tables/E"));
  EXPECT_TRUE(AssetDatabase::IsCached("A"));
  EXPECT_EQ(AssetDatabase::CachedCount(), 1u);
}

TEST_F(AssetDatabaseTest, ManyAsyncLoadsFinishInOneFrameWithTheirOwnResults) {
  std::vector<std::shared_ptr<AsyncLoad<Template>>> loads;
  std::vector<std::string> names;
  for (int i = 0; i < 50; ++i) {
    names.push_back(std::string("T") + std::to_string(i));
    Write("Many/" + names.back() + ".json", nlohmann::ordered_json{{"name", names.back()}}.dump());
    loads.push_back(AssetDatabase::LoadAsync<Template>("Many/" + names.back()));
  }
  Frame();
  for (size_t i = 0; i < loads.size(); ++i) {
    ASSERT_TRUE(loads[i]->IsDone());
    std::shared_ptr<Template> t = loads[i]->Result();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Json()["name"], names[i]);
  }
}

}  // namespace
}  // namespace assets_test
