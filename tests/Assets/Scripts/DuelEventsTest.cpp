// What hits do to a fighter in a real Bullet world: a dying forearm lets go of the katana, a dead
// fighter turns to the dead material and drops it, a segment at zero hit points comes loose and
// falls, and a blade at the top swing speed never passes through a forearm unseen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DuelWorld.h"
#include "platform/core/Mathf.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MaterialPropertyBlock.h"

using platform::Vector3;

namespace {

std::vector<platform::FixedJoint*> Welds(Katana& k) { return k.object().GetComponentsInChildren<platform::FixedJoint>(); }

// A hit of more than the segment's remaining hit points.
void Kill(RagdollPart& part) {
  part.TakeDamage(part.transform().Position(), {0, 0, std::sqrt(std::max(part.CurrentHp(), 0.0f)) + 1}, {0, 0, 1});
}

}  // namespace

TEST(DuelEvents, ADyingForearmLetsGoAndTheOtherHandKeepsTheKatana) {
  DuelWorld duel(DuelOptions::Alone());
  ASSERT_TRUE(duel.ready);
  for (int t = 0; t < 25; ++t) duel.Tick();
  ASSERT_EQ(Welds(*duel.playerKatana).size(), 2u);
  Kill(*duel.playerRagdoll->rightLowerArm);
  for (int t = 0; t < 2; ++t) duel.Tick();
  auto welds = Welds(*duel.playerKatana);
  ASSERT_EQ(welds.size(), 1u);
  EXPECT_EQ(welds[0]->connectedBody.Get(), duel.playerRagdoll->leftLowerArm->RigidBody());
  // Held by the left hand alone, the katana stays up with it.
  for (int t = 0; t < 100; ++t) duel.Tick();
  const Vector3 leftHand = duel.playerRagdoll->leftLowerArm->transform().Position() +
                           duel.playerRagdoll->leftLowerArm->transform().Up() * duel.playerRagdoll->leftLowerArm->Length();
  EXPECT_LT(Vector3::Distance(duel.playerKatana->transform().Position(), leftHand), 0.1f);
  EXPECT_GT(duel.playerKatana->transform().Position().y, 0.8f);
  EXPECT_FALSE(duel.playerRagdoll->IsDead());
}

TEST(DuelEvents, ADeadFighterTurnsToTheDeadMaterialAndDropsTheKatana) {
  DuelWorld duel(DuelOptions::Alone());
  ASSERT_TRUE(duel.ready);
  for (int t = 0; t < 25; ++t) duel.Tick();
  Ragdoll& body = *duel.playerRagdoll;
  body.spine->TakeDamage({}, {0, 0, 6}, {0, 0, 1});  // a tint to keep
  platform::MaterialPropertyBlock before;
  body.spine->Renderer()->GetPropertyBlock(before);
  Kill(*body.head);
  EXPECT_FALSE(body.IsDead());  // seen at the next physics tick
  duel.Tick();
  ASSERT_TRUE(body.IsDead());
  EXPECT_TRUE(duel.player->IsDead());
  for (int i = 0; i < Ragdoll::SegmentCount; ++i) {
    platform::MeshRenderer* renderer = body.SegmentAt(i)->Renderer();
    EXPECT_TRUE(renderer && renderer->GetMaterial() == duel.setting.deadMaterial) << i;
  }
  platform::MaterialPropertyBlock after;
  body.spine->Renderer()->GetPropertyBlock(after);
  EXPECT_EQ(after.GetColor(RagdollPart::ColorID()), before.GetColor(RagdollPart::ColorID()));
  duel.Tick();
  EXPECT_TRUE(Welds(*duel.playerKatana).empty());
  for (int t = 0; t < 150; ++t) duel.Tick();
  EXPECT_LT(duel.playerKatana->GetComponent<platform::RigidBody>()->WorldCenterOfMass().y, 0.2f);  // on the ground
  EXPECT_EQ(duel.player->Ragdoll()->HpRatio(), 0.0f);
}

TEST(DuelEvents, SegmentsAtZeroHitPointsComeLooseAndFall) {
  DuelWorld duel(DuelOptions::Alone());
  ASSERT_TRUE(duel.ready);
  for (int t = 0; t < 25; ++t) duel.Tick();
  Ragdoll& body = *duel.playerRagdoll;
  RagdollPart& thigh = *body.leftUpperLeg;
  const float startY = thigh.RigidBody()->WorldCenterOfMass().y;
  // The shin goes too: a thigh cut at the hip alone can stay up on its knee servo, resting on the
  // shin below it, depending on small numerical differences.
  Kill(thigh);
  Kill(*body.leftLowerLeg);
  Kill(*body.rightUpperArm);
  Kill(*body.hip);  // no joint of its own: it only dies
  for (int t = 0; t < 2; ++t) duel.Tick();
  EXPECT_EQ(thigh.Joint(), nullptr);  // broken and removed
  EXPECT_EQ(body.leftLowerLeg->Joint(), nullptr);
  EXPECT_EQ(body.rightUpperArm->Joint(), nullptr);
  for (int t = 0; t < 100; ++t) duel.Tick();
  EXPECT_LT(thigh.RigidBody()->WorldCenterOfMass().y, 0.15f);
  EXPECT_LT(thigh.RigidBody()->WorldCenterOfMass().y, startY - 0.4f);
  // The rest stands: neither a cut limb nor a dead hip kills.
  EXPECT_TRUE(body.hip->IsDead());
  EXPECT_FALSE(body.IsDead());
  EXPECT_NEAR(body.head->transform().Position().y, body.headKeepHeight, 0.15f);
}

// Without legs nothing is left to stand on, so the head is no longer held up: however the two legs
// were cut (at the hips, at the knees, one of each), the body comes down within a few seconds
// instead of hovering over its stumps, and it still lives (its head was never hit).
TEST(DuelEvents, AFighterThatLostBothLegsFallsInsteadOfHovering) {
  struct Cut {
    const char* name;
    platform::Ref<RagdollPart> Ragdoll::*right;
    platform::Ref<RagdollPart> Ragdoll::*left;
  };
  const Cut cuts[] = {{"both thighs", &Ragdoll::rightUpperLeg, &Ragdoll::leftUpperLeg},
                      {"both shins", &Ragdoll::rightLowerLeg, &Ragdoll::leftLowerLeg},
                      {"a thigh and a shin", &Ragdoll::rightUpperLeg, &Ragdoll::leftLowerLeg}};
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.name);
    DuelWorld duel(DuelOptions::Alone());
    ASSERT_TRUE(duel.ready);
    for (int t = 0; t < 25; ++t) duel.Tick();
    Ragdoll& body = *duel.playerRagdoll;
    EXPECT_EQ(body.LegSupport(), 1.0f);
    Kill(*(body.*cut.right));
    EXPECT_EQ(body.LegSupport(), 0.5f);
    Kill(*(body.*cut.left));
    EXPECT_EQ(body.LegSupport(), 0.0f);
    float lowest = body.head->transform().Position().y;
    int ticksToFall = -1;
    for (int t = 0; t < 200 && ticksToFall < 0; ++t) {
      duel.Tick();
      lowest = std::min(lowest, body.head->transform().Position().y);
      if (lowest < 0.7f) ticksToFall = t + 1;
    }
    if (ticksToFall >= 0) std::printf("%s cut: the head is below 0.7 m after %.2f s\n", cut.name, ticksToFall * DuelWorld::kStep);
    EXPECT_GE(ticksToFall, 0) << "the head only came down to " << lowest << " m in 4 s";
    EXPECT_FALSE(body.IsDead());
  }
}

TEST(DuelEvents, WithoutOneArmSolverThatArmIsNotDrivenAndNoKatanaIsAttached) {
  DuelWorld::RegisterAll();
  platform::Scene scene;
  platform::PhysicsWorld::Of(scene).Settings() = DuelPhysicsSettings();
  auto fighter = platform::AssetDatabase::Load<platform::Template>("Prefabs/Fighter");
  auto katanaTemplate = platform::AssetDatabase::Load<platform::Template>("Prefabs/Katana");
  ASSERT_TRUE(fighter && katanaTemplate);
  Ragdoll* body = platform::InstantiateAs<Ragdoll>(scene, *fighter);
  Katana* katana = platform::InstantiateAs<Katana>(scene, *katanaTemplate);
  ASSERT_TRUE(body && katana);
  body->leftArmIk = nullptr;
  const platform::Quaternion leftBefore = body->leftUpperArm->transform().Rotation();
  body->ManualStart({}, katana, platform::Color::White());
  EXPECT_TRUE(Welds(*katana).empty());
  EXPECT_EQ(katana->Owner(), nullptr);  // neither started nor attached
  EXPECT_EQ(body->leftUpperArm->transform().Rotation(), leftBefore);  // the template pose stays
  body->ikRight->SetPosition(body->rightUpperArm->transform().Position() + Vector3{0.6f, 0, 0});
  scene.RunPendingStarts();
  for (int t = 0; t < 3; ++t) {
    body->ManualFixedUpdate(0.02f);
    platform::PhysicsWorld::Of(scene).Simulate(0.02f);
  }
  EXPECT_GT(body->rightUpperArmPid.Integral().Magnitude(), 0.0f);
  EXPECT_GT(body->rightLowerArmPid.Integral().Magnitude(), 0.0f);
  EXPECT_EQ(body->leftUpperArmPid.Integral().Magnitude(), 0.0f);  // never updated: no torque
  EXPECT_EQ(body->leftLowerArmPid.Integral().Magnitude(), 0.0f);
}

// A free katana spinning about its grip at swing speeds up to the top one, its blade chopping
// square across a forearm-sized segment (the fighter template's forearm: capsule 0.045 m × 0.31 m,
// 1.5 kg) at 0.55 m from the grip, with the start angle moved through one tick's turn in 50 steps.
// In free space, so nothing but the forearm can deflect the blade.
TEST(DuelEvents, ABladeAtSwingSpeedsThroughAForearmRegistersAtEveryPhase) {
  constexpr int kPhases = 50;
  DuelWorld::RegisterAll();
  auto katanaTemplate = platform::AssetDatabase::Load<platform::Template>("Prefabs/Katana");
  ASSERT_NE(katanaTemplate, nullptr);
  // m/s at the tip: the fastest seen in the scripted duels was 72.9.
  for (const float tipSpeed : {25.0f, 50.0f, 75.0f}) {
    SCOPED_TRACE(tipSpeed);
    int registered = 0;
    for (int k = 0; k < kPhases; ++k) {
      platform::Scene scene;
      platform::PhysicsWorld& world = platform::PhysicsWorld::Of(scene);
      world.Settings() = DuelWorld(DuelOptions{.withEnemy = false}).world.Settings();
      world.Settings().gravity = {0, 0, 0};

      platform::SceneObject& fighter = scene.CreateObject("Fighter");
      Ragdoll& owner = fighter.AddComponent<Ragdoll>();
      platform::SceneObject& sound = scene.CreateObject("HitSound", &fighter.transform());
      owner.hitSoundPlayer = &sound.AddComponent<Morup::HyperCasual::SoundPlayer>();
      platform::SceneObject& o = scene.CreateObject("Forearm", &fighter.transform());
      o.transform().SetPosition({0, 1, 0});
      auto& body = o.AddComponent<platform::RigidBody>();
      body.mass = 1.5f;
      auto& capsule = o.AddComponent<platform::CapsuleCollider>();
      capsule.radius = 0.045f;
      capsule.height = 0.31f;
      capsule.center = {0, 0.155f, 0};
      RagdollPart& forearm = o.AddComponent<RagdollPart>();
      forearm.ManualStart(&owner, nullptr, {}, platform::Color::White(), {});

      Katana* blade = platform::InstantiateAs<Katana>(*katanaTemplate, scene.CreateObject("Level").transform());
      ASSERT_NE(blade, nullptr);
      blade->ManualStart(nullptr);  // nobody's katana
      auto& bladeBody = *blade->GetComponent<platform::RigidBody>();
      blade->transform().SetPosition({5, 5, 5});
      scene.RunPendingStarts();
      world.Simulate(0.001f);  // builds both bodies apart

      // The forearm lies along y from (0, 1, 0); the grip sits 0.55 m out along -x from its middle and
      // turns about y, so the blade sweeps the horizontal plane through the forearm's middle.
      const Vector3 mid{0, 1.155f, 0};
      const float radius = 0.55f;
      const Vector3 centre = mid - Vector3{radius, 0, 0};
      const float omega = tipSpeed / DuelWorld::kBladeTip;
      const float stepAngle = omega * DuelWorld::kStep * platform::Mathf::Rad2Deg;
      const float start = 40.0f + stepAngle * static_cast<float>(k) / kPhases;  // degrees before the crossing
      // Blade (+y of the template) along +x, turned back by `start` about y.
      const platform::Quaternion pose = platform::Quaternion::AngleAxis(-start, Vector3::Up()) *
                                        platform::Quaternion::FromToRotation(Vector3::Up(), Vector3::Right());
      blade->transform().SetPositionAndRotation(centre, pose);
      world.Simulate(0.001f);  // places it (a teleport of a free body, before the strike)
      const Vector3 w = Vector3::Up() * omega;
      bladeBody.SetAngularVelocity(w);
      bladeBody.SetVelocity(Vector3::Cross(w, bladeBody.WorldCenterOfMass() - centre));
      body.SetVelocity({});
      for (int t = 0; t < 10 && forearm.CurrentHp() == 100.0f; ++t) world.Simulate(DuelWorld::kStep);
      if (forearm.CurrentHp() < 100.0f) ++registered;
    }
    EXPECT_EQ(registered, kPhases);
  }
}
