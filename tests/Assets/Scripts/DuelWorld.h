#pragma once
// A level's duel in a real Bullet world, spawned by the game's own Level::Spawn from a shipped
// level and the shipped level table (fighter and katana templates, skin materials, each fighter's
// colours and the enemy's timings as the level gives them), ticked the way the level does it:
// per physics tick the level's fixed update (the player, then the enemy), then one Simulate; per
// frame the level's update, the saturation, then the routines. Shared by tests and benchmarks.
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assets/Scripts/Boot/RegisterFlow.h"
#include "Assets/Scripts/DuelPhysics.h"
#include "Assets/Scripts/Enemy.h"
#include "Assets/Scripts/Katana.h"
#include "Assets/Scripts/Level.h"
#include "Assets/Scripts/LevelTable.h"
#include "Assets/Scripts/Player.h"
#include "Assets/Scripts/Ragdoll.h"
#include "Assets/Scripts/VolumeManager.h"
#include "platform/app/Run.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Instantiate.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ColorAdjustments.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/scene/Scene.h"

struct DuelOptions {
  std::string level = "Levels/Level0";  // the shipped level whose duel it is
  std::optional<float> spacing{};       // m between the fighters' markers along z; none: the level's
  platform::PhysicsSettings physics = DuelPhysicsSettings();  // what the game uses for a duel
  uint32_t seed = 1;
  bool withEnemy = true;
  bool enemyStaysIdle = false;  // no synthetic input either: the enemy's idle never ends

  // The player alone, with no enemy.
  static DuelOptions Alone() {
    DuelOptions o;
    o.withEnemy = false;
    return o;
  }
};

class DuelWorld {
 public:
  static constexpr float kStep = 0.02f;

  static void RegisterAll() {
    static const bool registered = [] {
      platform::RegisterPlatformServices();
      RegisterGameComponents();
      platform::AssetDatabase::SetRoot(BAMBOO_ASSET_ROOT);
      return true;
    }();
    (void)registered;
  }

  explicit DuelWorld(const DuelOptions& o = {}) : options(o), level(Prepare(o, scene)) {
    world.Settings() = o.physics;
    volumes.AddComponent<platform::PostProcessVolume>().Profile().Add<platform::ColorAdjustments>();
    volumeManager = &volumes.AddComponent<VolumeManager>();

    table = platform::AssetDatabase::Load<LevelTable>("LevelTable");
    levelRoot = level.GetComponent<Level>();
    if (!table || !levelRoot) return;
    Enemy* marker = level.GetComponentInChildren<Enemy>();
    if (marker) {
      if (!o.withEnemy) marker->object().SetActive(false);
      if (o.spacing) {
        const platform::Vector3 at = marker->transform().LocalPosition();
        marker->transform().SetLocalPosition({at.x, at.y, *o.spacing});
      }
      if (o.enemyStaysIdle) marker->idleDuration = 1e9f;
    }
    levelRoot->Spawn(*table);
    setting = table->PlayerRagdollSetting();
    enemySetting = table->EnemyRagdollSetting();
    player = levelRoot->GetPlayer();
    enemy = levelRoot->GetEnemy();
    if (!player || (o.withEnemy && !enemy)) return;
    playerRagdoll = player->Ragdoll();
    if (enemy) enemyRagdoll = enemy->GetComponentInChildren<Ragdoll>();
    // Each katana is spawned under the level, the player's first.
    const std::vector<Katana*> katanas = level.GetComponentsInChildren<Katana>();
    if (!playerRagdoll || (enemy && !enemyRagdoll) || katanas.size() != (enemy ? 2u : 1u)) return;
    playerKatana = katanas[0];
    if (enemy) enemyKatana = katanas[1];
    volumeManager->ManualStart();
    ready = true;
  }

  // One frame holding exactly one physics tick.
  void Tick(bool pointerDown = false, platform::Vector2 pointer = {}) {
    platform::TimeControl::BeginFrame(kStep);
    scene.RunPendingStarts();
    ControlOnly(pointerDown, pointer);
    world.Simulate(kStep);
    NoteDamage();
    scene.FrameTick();
    levelRoot->ManualUpdate(kStep);
    volumeManager->ManualUpdate(kStep);
    scene.ResumeRoutines();
    scene.LateFrame();
    scene.EndOfFrame();
    ++ticks;
  }

  // The fighters' share of a physics tick: the level's fixed update, before the world steps.
  void ControlOnly(bool pointerDown, platform::Vector2 pointer) { levelRoot->ManualFixedUpdate(kStep, pointerDown, pointer); }

  // Hits seen this tick by comparing every segment's hit points with the last tick's.
  void NoteDamage() {
    Ragdoll* holders[2] = {playerRagdoll, enemyRagdoll};
    for (int f = 0; f < 2; ++f) {
      Ragdoll* r = holders[f];
      if (!r || r->IsDead() || r->rightLowerArm->IsDead() || r->leftLowerArm->IsDead()) continue;
      auto tip = [](RagdollPart& p) { return p.transform().Position() + p.transform().Up() * p.Length(); };
      const float gap = platform::Vector3::Distance(tip(*r->rightLowerArm), tip(*r->leftLowerArm));
      if (ticks == 0) handGap[f] = gap;
      const float stretch = std::fabs(gap - handGap[f]);
      if (stretch > maxWeldStretch) maxWeldStretch = stretch;
    }
    for (Katana* k : {playerKatana, enemyKatana}) {
      if (!k) continue;
      const platform::Vector3 tip = k->transform().Position() + k->transform().Up() * kBladeTip;
      const float speed = k->GetComponent<platform::RigidBody>()->PointVelocity(tip).Magnitude();
      if (speed > maxTipSpeed) maxTipSpeed = speed;
    }
    Ragdoll* bodies[2] = {playerRagdoll, enemyRagdoll};
    for (int f = 0; f < 2; ++f) {
      if (!bodies[f]) continue;
      for (int i = 0; i < Ragdoll::SegmentCount; ++i) {
        const float hp = bodies[f]->SegmentAt(i)->CurrentHp();
        float& last = lastHp[f][i];
        if (ticks > 0 && hp < last) {
          ++hits[f][i];
          damage[f][i] += last - hp;
          if (i == 2 && last - hp > maxHeadHit) maxHeadHit = last - hp;
          if (verbose) std::printf("t=%.2f %s segment %d takes %.1f (hp %.1f)\n", static_cast<double>(ticks) * kStep,
                                   f == 0 ? "player" : "enemy", i, static_cast<double>(last - hp), static_cast<double>(hp));
        }
        last = hp;
      }
    }
  }

  static constexpr float kBladeTip = 0.98f;  // m from the katana's origin (the grip) to the blade's tip
  float maxTipSpeed = 0;  // m/s, either katana's tip, so far
  // m: how far the two hands of one fighter moved apart or together while both held the katana
  // (the welds' give).
  float maxWeldStretch = 0;
  float maxHeadHit = 0;  // the largest single loss of either head, hit points
  float handGap[2] = {0, 0};
  DuelOptions options;
  float lastHp[2][Ragdoll::SegmentCount] = {};
  int hits[2][Ragdoll::SegmentCount] = {};
  float damage[2][Ragdoll::SegmentCount] = {};
  bool verbose = false;
  platform::Scene scene;
  platform::PhysicsWorld& world = platform::PhysicsWorld::Of(scene);
  platform::SceneObject& volumes = scene.CreateObject("Volume");
  platform::SceneObject& level;  // the level's instance (an empty object when it cannot be loaded)
  std::shared_ptr<LevelTable> table;
  Level* levelRoot = nullptr;
  VolumeManager* volumeManager = nullptr;
  Ragdoll::Setting setting, enemySetting;
  Player* player = nullptr;
  Enemy* enemy = nullptr;
  Ragdoll* playerRagdoll = nullptr;
  Ragdoll* enemyRagdoll = nullptr;
  Katana* playerKatana = nullptr;
  Katana* enemyKatana = nullptr;
  bool ready = false;
  long ticks = 0;

 private:
  // The game's state before a level starts, then the level's instance.
  static platform::SceneObject& Prepare(const DuelOptions& o, platform::Scene& scene) {
    RegisterAll();
    platform::TimeControl::Reset();
    platform::Time::SetFixedDeltaTime(kStep);
    platform::Random::InitState(o.seed);
    auto levelTemplate = platform::AssetDatabase::Load<platform::Template>(o.level);
    platform::SceneObject* instance = levelTemplate ? platform::Instantiate(scene, *levelTemplate) : nullptr;
    return instance ? *instance : scene.CreateObject("Level");
  }
};
