// The game's boot: builds Assets/Resources/Scene.json (the root object with Main and its
// collaborators) before the first frame, and with --autoplay adds the bot, whose strokes go into
// the run's pointer script (the same road a finger takes in a window).
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "Assets/Scripts/Boot/AutoplayBot.h"
#include "Assets/Scripts/Boot/FollowerBot.h"
#include "Assets/Scripts/Boot/NewcomerBot.h"
#include "Assets/Scripts/Boot/RegisterFlow.h"
#include "Assets/Scripts/Boot/RunRecorder.h"
#include "Assets/Scripts/Boot/ViewShares.h"
#include "Assets/Scripts/DuelPhysics.h"
#include "Assets/Scripts/Main.h"
#include "Assets/Scripts/PauseMenu.h"
#include "platform/app/Application.h"
#include "platform/app/Run.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/KeyEvents.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using platform::RunContext;

constexpr float kFixedStep = 0.02f;  // s per physics tick; the duel's world settings are DuelPhysics.h's

// The window's keys, by their SDL names (listed in --help): pause, mute and, with --debug-keys, the
// debugging key that clears the level being played.
constexpr std::string_view kPauseKeys[] = {"Escape", "P"};
constexpr std::string_view kMuteKey = "M";
constexpr std::string_view kForceClearKey = "C";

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
    const auto& effectJson = effect->Json();
    bool particles = false;
    if (effectJson.contains("components") && effectJson["components"].is_array())
      for (const auto& e : effectJson["components"]) particles = particles || isType(e, "ParticleEffect");
    if (!particles) {
      error = effect->FileName() + ": the hit effect of " + fighter.FileName() + " has no ParticleEffect on its root";
      return false;
    }
  }
  return true;
}

// A level's own enemy fighter, when it names one, is held to the same rule as the table's.
bool CheckLevelFighter(const platform::Template& level, std::string& error) {
  const auto components = level.Json().find("components");
  if (components == level.Json().end() || !components->is_array()) return true;
  for (const auto& c : *components) {
    if (!c.is_object() || c.value("type", std::string()) != "Level") continue;
    const auto ref = c.find("enemyRagdollPrefab");
    if (ref == c.end() || !ref->is_string()) continue;
    const std::string path = ref->get<std::string>().substr(std::string_view("asset:").size());
    std::string reason;
    auto asset = platform::AssetDatabase::Load(std::type_index(typeid(platform::Template)), path, &reason);
    auto fighter = std::dynamic_pointer_cast<platform::Template>(asset);
    if (!fighter) {
      error = level.FileName() + ": enemyRagdollPrefab: " + reason;
      return false;
    }
    if (!CheckHitEffect(*fighter, error)) return false;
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
  std::vector<std::shared_ptr<platform::Template>> levels;
  for (int i = 0; i < table->LevelCount(); ++i) {
    std::string reason;
    auto asset = platform::AssetDatabase::Load(std::type_index(typeid(platform::Template)), table->LevelPath(i), &reason);
    auto level = std::dynamic_pointer_cast<platform::Template>(asset);
    if (!level) {
      error = table->FileName() + ": /levelNames/" + std::to_string(i) + ": " + reason;
      return false;
    }
    levels.push_back(std::move(level));
  }
  if (!table->PlayerRagdollPrefab() || !table->EnemyRagdollPrefab() || !table->KatanaPrefab()) {
    error = table->FileName() + ": the fighter and katana templates are required";
    return false;
  }
  if (!CheckHitEffect(*table->PlayerRagdollPrefab(), error) || !CheckHitEffect(*table->EnemyRagdollPrefab(), error))
    return false;
  // The table's fighters first: a fault they share with a level's own enemy is named at its root.
  for (const auto& level : levels)
    if (!CheckLevelFighter(*level, error)) return false;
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
  // Added after Main, so it ticks after the world has stepped; its shares go into the JSON lines.
  if (ctx.options.json) run.AddComponent<boot::ViewShares>(*main);
  if (ctx.options.autoplay && ctx.options.autoplayBot == "newcomer")
    run.AddComponent<boot::NewcomerBot>(ctx.pointerScript, *main, ctx.options.seed);
  else if (ctx.options.autoplay && ctx.options.autoplayBot == "follower")
    run.AddComponent<boot::FollowerBot>(ctx.pointerScript, *main, ctx.options.seed);
  else if (ctx.options.autoplay)
    run.AddComponent<boot::AutoplayBot>(ctx.pointerScript, *main, ctx.options.seed);
  platform::Ref<Main> game = main;
  platform::Ref<PauseMenu> pause = ctx.scene.FindObjectOfType<PauseMenu>();
  const bool debugKeys = ctx.options.debugKeys;
  platform::KeyEvents::SetListener([game, pause, debugKeys](std::string_view key) {
    if (!game) return;
    if (std::find(std::begin(kPauseKeys), std::end(kPauseKeys), key) != std::end(kPauseKeys)) {
      if (pause) pause->Toggle();
    } else if (key == kMuteKey) {
      if (GameAudio* audio = game->gameAudio.Get()) audio->ToggleMute();
    } else if (key == kForceClearKey && debugKeys) {
      if (Level* level = game->CurrentLevel()) {
        platform::Log::Info("debug key: the level is cleared");
        level->ForceClear();
      }
    }
  });
  // A player who looks away finds the game waiting.
  platform::Application::SetFocusListener([pause](bool focused) {
    if (!focused && pause) pause->Pause();
  });
  return true;
}

}  // namespace

platform::Game BambooGame() {
  platform::Game game;
  game.registerComponents = &RegisterGameComponents;
  game.boot = &BootGame;
  game.preferenceKeys = {Main::LevelIndexKey};
  for (std::string_view key : kPauseKeys) game.keyNames.emplace_back(key);
  game.keyNames.emplace_back(kMuteKey);
  game.keyNames.emplace_back(kForceClearKey);
  return game;
}
