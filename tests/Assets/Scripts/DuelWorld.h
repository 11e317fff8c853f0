#pragma once
// Two fighters spawned and ticked the way a level does it, in a real Bullet world: each fighter
// template under its marker (Player / Enemy) at the marker's pose, a katana template under the
// level, ManualStart on both controllers; per physics tick the player, then the enemy, then one
// Simulate; per frame the player's saturation, then the routines. Shared by tests and benchmarks.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "DuelPhysics.h"
#include "Enemy.h"
#include "HyperCasual/Scripts/SoundComponents.h"
#include "Katana.h"
#include "Player.h"
#include "Ragdoll.h"
#include "RegisterFighters.h"
#include "VolumeManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Instantiate.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ColorAdjustments.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RegisterRender.h"
#include "platform/scene/Scene.h"

struct DuelOptions {
  float spacing = 1.25f;      // m between the two fighters' roots along z
  platform::PhysicsSettings physics = DuelPhysicsSettings();  // what the game uses for a duel
  uint32_t seed = 1;
  bool withEnemy = true;
  bool enemyStaysIdle = false;  // no synthetic input either: the enemy's idle never ends
  std::string fighter = "Prefabs/Fighter";
  std::string katana = "Prefabs/Katana";
};

class DuelWorld {
 public:
  static constexpr float kStep = 0.02f;

  static void RegisterAll() {
    static const bool registered = [] {
      platform::RegisterPhysicsComponents();
      platform::RegisterRenderComponents();
      platform::RegisterRenderAssets();
      RegisterSoundComponents();
      RegisterFighterComponents();
      platform::AssetDatabase::SetRoot(BAMBOO_ASSET_ROOT);
      return true;
    }();
    (void)registered;
  }

  explicit DuelWorld(const DuelOptions& o = {}) : options(o) {
    RegisterAll();
    platform::TimeControl::Reset();
    platform::Time::SetFixedDeltaTime(kStep);
    platform::Random::InitState(o.seed);

    world.Settings() = o.physics;

    platform::SceneObject& ground = scene.CreateObject("Ground", &level.transform());
    ground.transform().SetPosition({0, -0.5f, 0});
    auto& box = ground.AddComponent<platform::BoxCollider>();
    box.size = {30, 1, 30};
    box.friction = 1.0f;

    volumes.AddComponent<platform::PostProcessVolume>().Profile().Add<platform::ColorAdjustments>();
    volumeManager = &volumes.AddComponent<VolumeManager>();

    auto fighter = platform::AssetDatabase::Load<platform::Template>(o.fighter);
    auto katana = platform::AssetDatabase::Load<platform::Template>(o.katana);
    if (!fighter || !katana) return;

    playerMarker.AddComponent<VolumeController>();
    player = &playerMarker.AddComponent<Player>();
    playerRagdoll = platform::InstantiateAs<Ragdoll>(*fighter, playerMarker.transform().Position(),
                                                     playerMarker.transform().Rotation(), playerMarker.transform());
    playerKatana = platform::InstantiateAs<Katana>(*katana, level.transform());
    setting.skinMaterial = platform::AssetDatabase::Load<platform::Material>("Materials/PlayerSkin");
    setting.deadMaterial = platform::AssetDatabase::Load<platform::Material>("Materials/PlayerDead");
    enemySetting.skinMaterial = platform::AssetDatabase::Load<platform::Material>("Materials/EnemySkin");
    enemySetting.deadMaterial = platform::AssetDatabase::Load<platform::Material>("Materials/EnemyDead");
    if (!playerRagdoll || !playerKatana) return;
    player->skinColor = {0.95f, 0.85f, 0.7f, 1};
    player->ManualStart(playerRagdoll, setting, playerKatana);

    if (o.withEnemy) {
      enemyMarker.transform().SetPositionAndRotation({0, 0, o.spacing}, platform::Quaternion::AngleAxis(180, {0, 1, 0}));
      enemy = &enemyMarker.AddComponent<Enemy>();
      enemyRagdoll = platform::InstantiateAs<Ragdoll>(*fighter, enemyMarker.transform().Position(),
                                                      enemyMarker.transform().Rotation(), enemyMarker.transform());
      enemyKatana = platform::InstantiateAs<Katana>(*katana, level.transform());
      if (!enemyRagdoll || !enemyKatana) return;
      enemy->skinColor = {0.8f, 0.35f, 0.3f, 1};
      if (o.enemyStaysIdle) enemy->idleDuration = 1e9f;
      enemy->ManualStart(enemyRagdoll, enemySetting, enemyKatana, player);
    }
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
    player->ManualUpdate(kStep);
    volumeManager->ManualUpdate(kStep);
    scene.ResumeRoutines();
    scene.LateFrame();
    scene.EndOfFrame();
    ++ticks;
  }

  // The fighters' share of a physics tick (what a level does before the world steps).
  void ControlOnly(bool pointerDown, platform::Vector2 pointer) {
    player->ManualFixedUpdate(kStep, pointerDown, pointer);
    if (enemy) enemy->ManualFixedUpdate(kStep);
  }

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
  platform::SceneObject& level = scene.CreateObject("Level");
  platform::SceneObject& playerMarker = scene.CreateObject("Player", &level.transform());
  platform::SceneObject& enemyMarker = scene.CreateObject("Enemy", &level.transform());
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
};
