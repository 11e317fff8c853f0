#pragma once
#include "Assets/Scripts/MeshCreator/MeshCreator.h"
#include "Assets/Scripts/RagdollSetting.h"
#include "platform/core/Color.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

class Ragdoll;

// One body segment of a fighter: its object's origin is the segment's proximal joint and its local
// +y runs along the segment. Owns the segment's hit points, turns katana hits into damage and a
// fading tint, comes loose from its parent (joint break force 0) when its hit points run out, and
// lets go of the katana if it holds it. Started and driven by its Ragdoll.
class RagdollPart : public platform::Component {
 public:
  static constexpr const char* kTypeName = "RagdollPart";

  // One segment's tuning, held by the ragdoll.
  struct Setting {
    float hp = 100;  // full hit points
    float Hp() const { return hp; }
    void VisitFields(platform::FieldVisitor& v) {
      v("hp", hp);
      v.Require("hp", hp > 0, "expected hit points above 0");
    }
  };

  // Property id of "_BaseColor", taken once.
  static int ColorID();

  // Links the segment, builds its mesh (the first MeshCreator in the segment), takes its length from
  // the drawn mesh, applies the skin material and tint, records the pose relative to `parent`.
  // `parent` is none for the hip.
  void ManualStart(Ragdoll* owner, RagdollPart* parent, const RagdollSetting& ragdollSetting,
                   platform::Color skinColor, const Setting& setting);

  // A torque (N·m, world) as a couple of two opposite forces half a length either side of the
  // proximal joint: the couple's moment about that joint is 2 × torque. Needs Length > 0.
  void AddTorque(platform::Vector3 torque);
  // A force (N) at the centre of mass.
  void AddForce(platform::Vector3 force);
  // Sets the joint's target rotation so that the segment would take this world orientation
  // (relative to its parent as it is now, and to the start pose). Needs the joint.
  void SetTargetRotation(const platform::Quaternion& worldRotation);

  // A hit: |force|² comes off the hit points. At zero or below the segment dies (joint and grip
  // break forces 0, colour kept); otherwise the tint fades from the skin colour with the remaining
  // ratio. The owner hears of every hit (OnTakeDamage), dead segment or not.
  void TakeDamage(platform::Vector3 point, platform::Vector3 force, platform::Vector3 normal);
  // The katana's grip joint that holds this segment.
  void OnAttach(platform::FixedJoint* joint);
  // The fighter died: dead material (keeping the last tint), and let go of the katana.
  void OnDead();

  Ragdoll* Owner() const { return _owner; }
  float Length() const { return _length; }  // m, from the drawn mesh; 0 before start
  platform::RigidBody* RigidBody() const { return _rigidBody.Get(); }
  bool IsDead() const { return _isDead; }
  float HpRatio() const;  // remaining / full hit points, 0..1
  float CurrentHp() const { return _currentHp; }
  platform::ConfigurableJoint* Joint() const { return _joint.Get(); }
  platform::MeshRenderer* Renderer() const { return _meshRenderer.Get(); }

 private:
  Ragdoll* _owner = nullptr;
  float _length = 0;
  platform::Ref<platform::RigidBody> _rigidBody;
  bool _isDead = false;
  platform::Ref<RagdollPart> _parent;
  RagdollSetting _ragdollSetting;
  Setting _setting;
  platform::Ref<MeshCreator::MeshCreator> _meshCreator;
  platform::Ref<platform::MeshRenderer> _meshRenderer;
  platform::Ref<platform::ConfigurableJoint> _joint;
  platform::Quaternion _initialLocalRotation;
  float _currentHp = 0;
  platform::Ref<platform::FixedJoint> _attachJoint;
  platform::Color _skinColor{1, 1, 1, 1};
  // Reused for every hit: copying in and out of a kept block reuses its storage.
  platform::MaterialPropertyBlock _block;
};
