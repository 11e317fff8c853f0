// Ragdoll swing arithmetic, part damage and tint, the force couple, the player's saturation
// target: on the real fighter template in a real Bullet world, one fighter alone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Assets/Scripts/MeshCreator/CylinderCreator.h"
#include "DuelTest.h"
#include "platform/core/Color.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MaterialPropertyBlock.h"

using platform::Color;
using platform::Vector2;
using platform::Vector3;

namespace {

using RagdollSwing = LoneFighterTest;
using RagdollPartDamage = LoneFighterTest;

Color Tint(RagdollPart& part) {
  platform::MaterialPropertyBlock block;
  part.Renderer()->GetPropertyBlock(block);
  return block.GetColor(RagdollPart::ColorID(), Color::Clear());
}

}  // namespace

TEST_F(RagdollSwing, DragAddsSixtyFourTimesUpAndSixteenTimesRightBeforeTheDecay) {
  Ragdoll& body = *duel.playerRagdoll;
  const float dt = 0.02f;
  body.Swing(true, {0.3f, 0.3f}, dt);  // the first tick of a press only records the pointer
  EXPECT_EQ(body.SwingUpVelocity(), 0.0f);
  EXPECT_EQ(body.SwingRightVelocity(), 0.0f);
  body.Swing(true, {0.3f, 0.4f}, dt);
  EXPECT_NEAR(body.SwingUpVelocity(), 6.4f * std::exp(-5.0f * dt), 1e-4f);
  EXPECT_EQ(body.SwingRightVelocity(), 0.0f);
  const float up = body.SwingUpVelocity();
  body.Swing(true, {0.4f, 0.4f}, dt);
  EXPECT_NEAR(body.SwingRightVelocity(), 1.6f * std::exp(-15.0f * dt), 1e-4f);
  EXPECT_NEAR(body.SwingUpVelocity(), up * std::exp(-5.0f * dt), 1e-5f);
  // Releasing and pressing elsewhere causes no jump.
  const float right = body.SwingRightVelocity();
  body.Swing(false, {0.9f, 0.9f}, dt);
  body.Swing(true, {0.1f, 0.1f}, dt);
  EXPECT_NEAR(body.SwingRightVelocity(), right * std::exp(-30.0f * dt), 1e-5f);
}

TEST_F(RagdollSwing, GripMidwayAtHalfRatiosAndHandsTwistAtTheSides) {
  Ragdoll& body = *duel.playerRagdoll;
  body.Swing(false, {}, 0.02f);  // ratios 0.5 from the template
  const Vector3 down = body.maxSwingDownPoint->Position(), up = body.maxSwingUpPoint->Position();
  const Vector3 grip = body.IKTarget()->Position();
  EXPECT_NEAR(grip.x, (body.maxSwingLeftPoint->Position().x + body.maxSwingRightPoint->Position().x) / 2, 1e-5f);
  EXPECT_NEAR(grip.y, (down.y + up.y) / 2, 1e-5f);
  EXPECT_NEAR(grip.z, (down.z + up.z) / 2, 1e-5f);
  EXPECT_EQ(body.ikRight->LocalPosition().z, 0.0f);
  EXPECT_EQ(body.ikLeft->LocalPosition().z, 0.0f);
  const float rightX = body.ikRight->LocalPosition().x;

  // Drag far left: the ratio clamps at 0; right hand back, left hand forward by 0.1 × 0.25.
  body.Swing(true, {0.5f, 0.5f}, 0.02f);
  body.Swing(true, {-5.0f, 0.5f}, 0.02f);
  ASSERT_EQ(body.SwingRightRatio(), 0.0f);
  EXPECT_FLOAT_EQ(body.ikRight->LocalPosition().z, -0.1f * 0.25f);
  EXPECT_FLOAT_EQ(body.ikLeft->LocalPosition().z, 0.1f * 0.25f);
  EXPECT_EQ(body.ikRight->LocalPosition().x, rightX);  // only z is replaced
  // Far right: the signs swap.
  body.Swing(true, {50.0f, 0.5f}, 0.02f);
  ASSERT_EQ(body.SwingRightRatio(), 1.0f);
  EXPECT_FLOAT_EQ(body.ikRight->LocalPosition().z, 0.1f * 0.25f);
  EXPECT_FLOAT_EQ(body.ikLeft->LocalPosition().z, -0.1f * 0.25f);
  // Pushed past 1 it stays there while the velocity is still positive.
  for (int i = 0; i < 20; ++i) body.Swing(true, {50.0f, 0.5f}, 0.02f);
  EXPECT_GT(body.SwingRightVelocity(), 0.0f);
  EXPECT_EQ(body.SwingRightRatio(), 1.0f);
}

TEST_F(RagdollPartDamage, FiveMetresPerSecondLeavesThreeQuartersAndFadesTheTint) {
  RagdollPart& spine = *duel.playerRagdoll->spine;
  const Color skin = duel.player->skinColor;
  // Restarted with the default setting (100 hit points) rather than the template's.
  spine.ManualStart(duel.playerRagdoll, duel.playerRagdoll->hip.Get(), duel.setting, skin, {});
  EXPECT_EQ(Tint(spine), skin);
  EXPECT_EQ(spine.HpRatio(), 1.0f);
  spine.TakeDamage(spine.transform().Position(), {0, 3, 4}, {0, 0, 1});
  EXPECT_EQ(spine.CurrentHp(), 75.0f);
  EXPECT_EQ(spine.HpRatio(), 0.75f);
  EXPECT_FALSE(spine.IsDead());
  float h, s, v;
  Color::RGBToHSV(skin, h, s, v);
  const Color expected = Color::HSVToRGB(h, s * 0.75f, v * 0.8f);
  EXPECT_EQ(Tint(spine), expected);
  // A second hit derives the colour from the skin again, not from the current tint.
  spine.TakeDamage(spine.transform().Position(), {0, 0, 5}, {0, 0, 1});
  EXPECT_EQ(Tint(spine), Color::HSVToRGB(h, s * 0.5f, v * (0.8f * 0.5f + 0.2f)));
  EXPECT_EQ(duel.playerRagdoll->HpRatio(), 1.0f);  // the head's health is the fighter's
}

TEST_F(RagdollPartDamage, WhiteSkinOnlyDarkens) {
  RagdollPart& part = *duel.playerRagdoll->leftUpperLeg;
  part.ManualStart(duel.playerRagdoll, duel.playerRagdoll->hip.Get(), duel.setting, Color::White(), {});
  for (float speed : {2.0f, 5.0f, 9.0f}) {
    part.ManualStart(duel.playerRagdoll, duel.playerRagdoll->hip.Get(), duel.setting, Color::White(), {});
    part.TakeDamage({}, {speed, 0, 0}, {1, 0, 0});
    const float ratio = 1.0f - speed * speed / 100.0f;
    const Color c = Tint(part);
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
    EXPECT_NEAR(c.r, 0.8f * ratio + 0.2f, 1e-6f);
  }
}

TEST_F(RagdollPartDamage, ExactlyTheRemainingHitPointsKillAndTheJointLetsGo) {
  RagdollPart& shin = *duel.playerRagdoll->rightLowerLeg;
  shin.ManualStart(duel.playerRagdoll, duel.playerRagdoll->rightUpperLeg.Get(), duel.setting, duel.player->skinColor, {});
  const Color before = Tint(shin);
  shin.TakeDamage({}, {0, 6, 0}, {0, 1, 0});  // 36
  shin.TakeDamage({}, {0, 8, 0}, {0, 1, 0});  // 64: exactly the remaining 64
  EXPECT_TRUE(shin.IsDead());
  EXPECT_EQ(shin.HpRatio(), 0.0f);
  platform::ConfigurableJoint* joint = shin.Joint();
  ASSERT_TRUE(joint != nullptr);
  EXPECT_EQ(joint ? joint->breakForce : -1.0f, 0.0f);
  EXPECT_NE(Tint(shin), before);  // the tint of the first hit stays; death does not recolour
  EXPECT_FALSE(duel.playerRagdoll->IsDead());
}

TEST(RagdollPartTorque, CoupleTurnsAboutTheTorqueAxisWithTwiceTheMomentAndNoNetForce) {
  struct Case {
    Vector3 torque;
    platform::Quaternion pose;
  } cases[] = {{{3, 0, 0}, {}},
               {{0, 0, -2}, platform::Quaternion::AngleAxis(90, {1, 0, 0})},
               {{0, 4, 0}, {}},  // vertical axis: the lever runs along world forward instead
               {{1, 1, 1}, platform::Quaternion::AngleAxis(30, {0, 0, 1})},
               {{0, 0, 0}, {}}};
  for (const Case& c : cases) {
    DuelWorld::RegisterAll();
    platform::Scene scene;
    platform::PhysicsWorld& world = platform::PhysicsWorld::Of(scene);
    world.Settings().gravity = {0, 0, 0};
    platform::SceneObject& o = scene.CreateObject("Forearm");
    o.transform().SetPositionAndRotation({0, 1, 0}, c.pose);
    auto& mesh = o.AddComponent<MeshCreator::CylinderCreator>();
    mesh.radius = 0.05f;
    mesh.height = 0.3f;
    mesh.material = std::make_shared<platform::Material>();
    auto& body = o.AddComponent<platform::RigidBody>();
    body.mass = 1.5f;
    body.angularDrag = 0;
    auto& capsule = o.AddComponent<platform::CapsuleCollider>();
    capsule.radius = 0.05f;
    capsule.height = 0.3f;
    capsule.center = {0, 0.15f, 0};
    auto& part = o.AddComponent<RagdollPart>();
    part.ManualStart(nullptr, nullptr, {}, Color::White(), {});
    ASSERT_FLOAT_EQ(part.Length(), 0.3f);
    world.Simulate(0.001f);  // builds the body
    part.AddTorque(c.torque);
    world.Simulate(0.001f);
    const Vector3 w = body.AngularVelocity();
    EXPECT_LT(body.Velocity().Magnitude(), 1e-5f);  // the two forces cancel
    if (c.torque.SqrMagnitude() == 0) {
      EXPECT_EQ(w.Magnitude(), 0.0f);
      continue;
    }
    // Angular momentum gained in the step: the couple's moment, 2 × torque, times dt.
    const Vector3 impulse = c.torque * (2 * 0.001f);
    const platform::Quaternion q = body.transform().Rotation();
    const Vector3 inertia = body.InertiaTensor();
    const Vector3 wl = platform::Quaternion::Inverse(q) * w;
    const Vector3 momentum = q * Vector3{inertia.x * wl.x, inertia.y * wl.y, inertia.z * wl.z};
    const float tolerance = 0.01f * impulse.Magnitude();
    EXPECT_NEAR(momentum.x, impulse.x, tolerance);
    EXPECT_NEAR(momentum.y, impulse.y, tolerance);
    EXPECT_NEAR(momentum.z, impulse.z, tolerance);
  }
}

TEST(PlayerSaturation, FullHalfAndNoHealth) {
  struct Case {
    float share;  // of the head's hit points
    float saturation;
  } cases[] = {{0, 30}, {0.5f, -25}, {1, -80}, {1.5f, -80}};
  for (const Case& c : cases) {
    DuelWorld duel(DuelOptions::Alone());
    ASSERT_TRUE(duel.ready);
    const float damage = c.share * duel.playerRagdoll->headSetting.hp;
    if (damage > 0) duel.playerRagdoll->head->TakeDamage({}, {std::sqrt(damage), 0, 0}, {1, 0, 0});
    // Damage elsewhere leaves the target alone.
    duel.playerRagdoll->spine->TakeDamage({}, {7, 0, 0}, {1, 0, 0});
    for (int frame = 0; frame < 200; ++frame) {  // 4 s: past one cycle of the volume at factor 5
      duel.player->ManualUpdate(0.02f);
      duel.volumeManager->ManualUpdate(0.02f);
    }
    EXPECT_FLOAT_EQ(duel.volumeManager->CurrentSaturation(), c.saturation) << c.share;
  }
}

TEST_F(RagdollPartDamage, EndlessHitPointsReadAsFullNotNaN) {
  RagdollPart& spine = *duel.playerRagdoll->spine;
  RagdollPart::Setting endless;
  endless.hp = std::numeric_limits<float>::infinity();
  spine.ManualStart(duel.playerRagdoll, duel.playerRagdoll->hip.Get(), duel.setting, duel.player->skinColor, endless);
  EXPECT_EQ(spine.HpRatio(), 1.0f);
  spine.TakeDamage(spine.transform().Position(), {0, 30, 40}, {0, 0, 1});
  EXPECT_FALSE(spine.IsDead());
  EXPECT_EQ(spine.HpRatio(), 1.0f);
}
