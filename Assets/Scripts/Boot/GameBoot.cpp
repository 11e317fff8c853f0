// The game's boot: registers every component the scene and its templates use, then builds
// Assets/Resources/Scene.json (the root object with Main and its collaborators) before the first
// frame. Headless runs get their pointer input here: a scripted source (the autoplay bot's strokes
// or a replay file) played into the event system, the same road a finger takes in a window.
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>

#include "Boot/AutoplayBot.h"
#include "Boot/RegisterFlow.h"
#include "Boot/RunRecorder.h"
#include "DuelPhysics.h"
#include "HyperCasual/CpiTest/Scripts/RegisterAnalytics.h"
#include "HyperCasual/Scripts/SoundComponents.h"
#include "Main.h"
#include "RegisterFighters.h"
#include "platform/app/Application.h"
#include "platform/app/PlayerLoop.h"
#include "platform/app/Run.h"
#include "platform/app/RunVersion.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Instantiate.h"
#include "platform/audio/AudioAssets.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/KeyEvents.h"
#include "platform/input/PointerEventSystem.h"
#include "platform/input/PointerTracker.h"
#include "platform/input/RegisterInput.h"
#include "platform/input/RunRecord.h"
#include "platform/input/ScriptedPointerSource.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/RegisterRender.h"

namespace {

using platform::RunContext;

constexpr float kFixedStep = 0.02f;  // s per physics tick; the duel's world settings are DuelPhysics.h's

// The debugging key that clears the level being played (windowed runs; listed in --help).
constexpr const char* kForceClearKey = "C";

// Pointer input of a headless run; lives as long as the run (the loop's steps refer to it).
struct HeadlessInput {
  platform::ScriptedPointerSource source;
  platform::PointerTracker tracker;
  platform::RunRecord record;  // with --record: how the run started and the events as they were played
  bool recording = false;
  bool recordSaved = false;
};
std::unique_ptr<HeadlessInput> g_input;

// A fighter's hit effect must be a particle effect: a template of another shape would be
// instantiated at every hit and show nothing. Read from the fighter's data, so nothing is built.
bool CheckHitEffect(const platform::Template& fighter, std::string& error) {
  const nlohmann::ordered_json& root = fighter.Json();
  auto isType = [](const nlohmann::ordered_json& c, const char* type) {
    return c.is_object() && c.value("type", std::string()) == type;
  };
  const auto components = root.find("components");
  if (components == root.end() || !components->is_array()) return true;
  for (const auto& c : *components) {
    if (!isType(c, "Ragdoll")) continue;
    const auto ref = c.find("hitEffectPrefab");
    if (ref == c.end() || !ref->is_string()) return true;  // none: hits show no effect
    const std::string path = ref->get<std::string>().substr(std::string_view("asset:").size());
    std::string reason;
    auto asset = platform::AssetDatabase::Load(std::type_index(typeid(platform::Template)), path, &reason);
    auto effect = std::dynamic_pointer_cast<platform::Template>(asset);
    if (!effect) {
      error = fighter.FileName() + ": hitEffectPrefab: " + reason;
      return false;
    }
    const auto effectComponents = effect->Json().find("components");
    const bool particles = effectComponents != effect->Json().end() && effectComponents->is_array() &&
                           std::any_of(effectComponents->begin(), effectComponents->end(),
                                       [&](const auto& e) { return isType(e, "ParticleEffect"); });
    if (!particles) {
      error = effect->FileName() + ": the hit effect of " + fighter.FileName() + " has no ParticleEffect on its root";
      return false;
    }
  }
  return true;
}

bool CheckLevelTable(const Main& main, std::string& error) {
  const LevelTable* table = main.LevelTable();
  if (!table) {
    error = "Scene.json: /components/0/levelTable: no level table";
    return false;
  }
  if (table->LevelCount() == 0) {
    error = table->FileName() + ": /levelNames: the table holds no level";
    return false;
  }
  for (int i = 0; i < table->LevelCount(); ++i) {
    std::string reason;
    if (!platform::AssetDatabase::Load(std::type_index(typeid(platform::Template)), table->LevelPath(i), &reason)) {
      error = table->FileName() + ": /levelNames/" + std::to_string(i) + ": " + reason;
      return false;
    }
  }
  if (!table->PlayerRagdollPrefab() || !table->EnemyRagdollPrefab() || !table->KatanaPrefab()) {
    error = table->FileName() + ": the fighter and katana templates are required";
    return false;
  }
  return CheckHitEffect(*table->PlayerRagdollPrefab(), error) && CheckHitEffect(*table->EnemyRagdollPrefab(), error);
}

bool SetUpHeadlessInput(RunContext& ctx, Main& main, platform::SceneObject& run, std::string& error) {
  const platform::Options& o = ctx.options;
  g_input = std::make_unique<HeadlessInput>();
  HeadlessInput* input = g_input.get();
  if (!o.replay.empty() && !input->source.Load(o.replay, error)) return false;
  if (o.autoplay) {
    const uint32_t seed = o.hasSeed ? o.seed : std::random_device{}();
    run.AddComponent<boot::AutoplayBot>(input->source, main, seed);
  }
  platform::Scene& scene = ctx.scene;
  ctx.loop.AddInputStep([input, &scene] {
    input->source.Feed(platform::Time::unscaledTime(), input->tracker,
                       input->recording ? &input->record.pointerEvents : nullptr);
    input->source.ForgetPlayed();  // the bot adds strokes for as long as the run lasts
    scene.Extension<platform::PointerEventSystem>().Process(input->tracker.TakeFrame());
  });
  if (!o.record.empty()) {
    // Everything the run depends on besides the pointer, as it is before the first frame.
    platform::RunRecord& r = input->record;
    r.complete = true;
    r.build = platform::BuildVersion();
    r.dataVersion = platform::DataVersion(platform::AssetDatabase::Root());
    r.seed = o.seed;
    r.levels = o.levels;
    r.frames = o.frames;
    r.screenWidth = platform::Screen::width();
    r.screenHeight = platform::Screen::height();
    r.refreshRate = platform::Screen::currentRefreshRate();
    r.preferences[Main::LevelIndexKey] = platform::Preferences::GetInt(Main::LevelIndexKey, 0);
    input->recording = true;
    const std::string file = o.record;
    const int lastFrame = o.frames;
    ctx.loop.AddEndOfFrameStep([input, file, lastFrame] {
      const bool ending = platform::Application::QuitRequested() || platform::Time::frameCount() == lastFrame;
      if (!ending || input->recordSaved) return;
      input->recordSaved = true;
      std::string why;
      if (!platform::SaveRunRecord(file, input->record, why)) platform::Log::Error(why);
    });
  }
  return true;
}

bool BootGame(RunContext& ctx, std::string& error) {
  ctx.report.scene = "game";
  platform::Time::SetFixedDeltaTime(kFixedStep);
  platform::PhysicsWorld::Of(ctx.scene).Settings() = DuelPhysicsSettings();

  std::string reason;
  auto asset = platform::AssetDatabase::Load(std::type_index(typeid(platform::Template)), "Scene", &reason);
  auto sceneTemplate = std::dynamic_pointer_cast<platform::Template>(asset);
  if (!sceneTemplate) {
    error = reason.empty() ? "Scene.json: not a template" : reason;
    return false;
  }
  Main* main = platform::InstantiateAs<Main>(ctx.scene, *sceneTemplate);
  if (!main) {
    error = "Scene.json: the scene could not be built (the error is logged above)";
    return false;
  }
  if (!CheckLevelTable(*main, error)) return false;

  platform::SceneObject& run = ctx.scene.CreateObject("Run");
  run.AddComponent<boot::RunRecorder>(ctx, *main);
  if (ctx.options.headless) return SetUpHeadlessInput(ctx, *main, run, error);
  platform::Ref<Main> game = main;
  platform::KeyEvents::SetListener([game](std::string_view key) {
    if (key != kForceClearKey || !game) return;
    if (Level* level = game->CurrentLevel()) {
      platform::Log::Info("debug key: the level is cleared");
      level->ForceClear();
    }
  });
  if (ctx.options.autoplay || !ctx.options.replay.empty() || !ctx.options.record.empty())
    platform::Log::Warning("--autoplay, --record and --replay act in headless runs only; the window takes the mouse");
  return true;
}

}  // namespace

void BambooRegisterGame() {
  RegisterAllComponents();
  platform::SetGameBoot(&BootGame);
}
