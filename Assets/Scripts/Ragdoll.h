#pragma once
#include <memory>
#include <vector>

#include "Assets/Scripts/PidPosition.h"
#include "Assets/Scripts/PidRotation.h"
#include "Assets/Scripts/RagdollPart.h"
#include "Assets/Scripts/RagdollSetting.h"
#include "Assets/Scripts/TwoBoneIK.h"
#include "HyperCasual/Scripts/SoundPlayer.h"
#include "platform/assets/Asset.h"
#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

class Katana;

// A fighter's body: an active ragdoll of eleven jointed segments. Each physics tick it holds its
// head at headKeepHeight with a PID force (nothing else holds it up: the joints' drives and limits
// keep the pose) scaled by what is left of its legs, so a fighter whose legs are cut away drops
// instead of hovering, turns both arms towards the two-bone solution for the grip target with rotation
// PIDs applied as force couples, and moves the grip target inside a world-fixed swing box from
// the controller's pointer. Dies in the first tick that finds its head segment dead.
class Ragdoll : public platform::Component {
 public:
  static constexpr const char* kTypeName = "Ragdoll";
  using Setting = RagdollSetting;

  // Segments in start and death order (Segments, in Ragdoll.cpp).
  static constexpr int SegmentCount = 11;
  struct SegmentSlot {
    const char* name;         // the template's field for the part ("hip")
    const char* settingName;  // and for its setting ("hipSetting")
    platform::Ref<RagdollPart> Ragdoll::*part;
    RagdollPart::Setting Ragdoll::*setting;
    int parent;  // the index of the segment its joint hangs from; -1 for the hip
  };
  static const SegmentSlot Segments[SegmentCount];

  void VisitFields(platform::FieldVisitor& v) override;

  // Starts the segments, snaps both arms into the grip and welds `katana` to the forearms (when
  // both solvers are set; the katana must then be given), records the swing box.
  void ManualStart(const Setting& setting, Katana* katana, platform::Color skinColor);
  // Every physics tick: death check, head height force, arm torques.
  void ManualFixedUpdate(float deltaTime);
  // Every physics tick: pointer (normalised screen units, y up) to grip position. Only movement
  // while held counts: 64 × Δy into the vertical velocity, 16 × Δx into the horizontal one.
  void Swing(bool pointerDown, platform::Vector2 pointer, float deltaTime);
  // Any hit on one of the segments: above 10 damage, the hit sound and the hit effect.
  void OnTakeDamage(float amount, platform::Vector3 point, platform::Vector3 normal);

  bool IsDead() const { return _isDead; }
  float HpRatio() const;  // the head's
  // The share of the head-height force the legs still carry: 1 with both legs, 0.5 with one, 0
  // with none. A leg is gone once its thigh or its shin has broken away.
  float LegSupport() const;
  platform::Transform* IKTarget() const { return ikTarget.Get(); }

  // Segment by start order (Segments): hip, spine, head, the right arm's upper part and forearm,
  // the left arm's, the right leg's thigh and shin, the left leg's.
  RagdollPart* SegmentAt(int index) const;
  float SwingUpRatio() const { return _swingUpRatio; }
  float SwingRightRatio() const { return _swingRightRatio; }
  float SwingUpVelocity() const { return _swingUpVelocity; }
  float SwingRightVelocity() const { return _swingRightVelocity; }

  // Group "Parts": each segment's part and its setting, in Segments' order.
  platform::Ref<RagdollPart> hip, spine, head, rightUpperArm, rightLowerArm, leftUpperArm, leftLowerArm,
      rightUpperLeg, rightLowerLeg, leftUpperLeg, leftLowerLeg;
  RagdollPart::Setting hipSetting, spineSetting, headSetting, rightUpperArmSetting, rightLowerArmSetting,
      leftUpperArmSetting, leftLowerArmSetting, rightUpperLegSetting, rightLowerLegSetting, leftUpperLegSetting,
      leftLowerLegSetting;

  // Group "Standing".
  PidPosition headPid;           // force in N from the head's position error in m
  float headKeepHeight = 1.8f;   // m, world y at which the head segment's origin (the neck) is held

  // Group "Arms". Torques in N·m from rotation errors in rad.
  PidRotation rightUpperArmPid;
  PidRotation rightLowerArmPid;
  platform::Ref<TwoBoneIK> rightArmIk;  // optional
  PidRotation leftUpperArmPid;
  PidRotation leftLowerArmPid;
  platform::Ref<TwoBoneIK> leftArmIk;   // optional
  platform::Ref<platform::Transform> ikTarget;  // the grip target the swing moves
  platform::Ref<platform::Transform> ikRight;   // right hand target; the swing sets its local z
  platform::Ref<platform::Transform> ikLeft;    // left hand target; the swing sets its local z

  // Group "Swing". Markers: down/up give the grip's y and z range, right/left its x range.
  platform::Ref<platform::Transform> maxSwingDownPoint;
  platform::Ref<platform::Transform> maxSwingUpPoint;
  platform::Ref<platform::Transform> maxSwingRightPoint;
  platform::Ref<platform::Transform> maxSwingLeftPoint;
  float twistDistance = 0.25f;          // m-scale of the hands' opposite shift at the sides
  float initialSwingUpRatio = 0.5f;     // 0 = down marker, 1 = up marker
  float initialSwingRightRatio = 0.5f;  // 0 = left marker, 1 = right marker

  // Group "Sound".
  platform::Ref<Morup::HyperCasual::SoundPlayer> hitSoundPlayer;  // required
  // Group "Effect".
  // Optional; a ParticleEffect at its root. Instances are children of the ragdoll, a few made idle
  // at the start, and are kept: a hit replays one whose burst is over, and instantiates only when
  // none is.
  std::shared_ptr<platform::Template> hitEffectPrefab;

 private:
  void DriveArm(TwoBoneIK* ik, RagdollPart& upper, PidRotation& upperPid, RagdollPart& lower,
                PidRotation& lowerPid, float deltaTime);
  static void SnapArm(const TwoBoneIK& ik, RagdollPart& upper, RagdollPart& lower);

  bool _isDead = false;
  platform::Vector3 _maxSwingDownPoint;
  platform::Vector3 _maxSwingUpPoint;
  platform::Vector3 _maxSwingRightPoint;
  platform::Vector3 _maxSwingLeftPoint;
  float _swingUpRatio = 0;
  float _swingUpVelocity = 0;
  float _swingRightRatio = 0;
  float _swingRightVelocity = 0;
  bool _isPointerDown = false;
  platform::Vector2 _lastPointer{0, 0};
  platform::Color _skinColor{1, 1, 1, 1};
  // As many as are seen showing at once in a duel, made at the start.
  static constexpr size_t PreparedHitEffects = 6;
  std::vector<platform::Ref<platform::ParticleEffect>> _hitEffects;
};
