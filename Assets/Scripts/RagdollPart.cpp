/*
 * Carries one body segment from its start pose through hits to death. ManualStart caches the body,
 * renderer and joint that the other methods use, so it has to run first. TakeDamage lowers the hit
 * points, recolours the segment through the kept property block, then tells the owner; OnDead
 * swaps the material but carries the colour across.
 */
#include "Assets/Scripts/RagdollPart.h"

#include <cmath>

#include "Assets/Scripts/Ragdoll.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/PropertyId.h"
#include "platform/scene/SceneObject.h"

using platform::Color;
using platform::Quaternion;
using platform::Vector3;

int RagdollPart::ColorID() {
  static const int id = platform::Shader::PropertyToID("_BaseColor");
  return id;
}

float RagdollPart::HpRatio() const {
  const float ratio = _currentHp / _setting.hp;
  // inf / inf (endless hit points, still untouched) has no ratio: full while any are left.
  if (std::isnan(ratio)) return _currentHp > 0 ? 1.0f : 0.0f;
  return ratio < 0 ? 0 : (ratio > 1 ? 1 : ratio);
}

void RagdollPart::ManualStart(Ragdoll* owner, RagdollPart* parent, const RagdollSetting& ragdollSetting,
                              Color skinColor, const Setting& setting) {
  _owner = owner;
  _ragdollSetting = ragdollSetting;
  _setting = setting;
  _parent = parent;
  _currentHp = setting.hp;
  _skinColor = skinColor;

  _rigidBody = object().GetComponentInChildren<platform::RigidBody>();
  _meshCreator = object().GetComponentInChildren<MeshCreator::MeshCreator>();
  // The mesh has to be built before its bounds are measured for the length below.
  if (_meshCreator) _meshCreator->ManualStart();
  _meshRenderer = object().GetComponentInChildren<platform::MeshRenderer>();
  // The block holds its colour from here on, so a hit's tint (inside the physics step) reuses it.
  _block.Clear();
  _block.SetColor(ColorID(), skinColor);
  if (_meshRenderer) {
    // Extents are half sizes: 0.25 along y gives a length of 0.5.
    _length = 2.0f * _meshRenderer->LocalBounds().extents.y;
    if (_ragdollSetting.SkinMaterial()) {
      _meshRenderer->SetMaterial(_ragdollSetting.SkinMaterial());
      _meshRenderer->SetPropertyBlock(_block);
    }
  }
  _joint = object().GetComponent<platform::ConfigurableJoint>();
  const Quaternion parentRotation = _parent ? _parent->transform().Rotation() : Quaternion::Identity();
  // Start rotation relative to the parent, the zero point for SetTargetRotation; the parent must
  // already stand in its start pose.
  _initialLocalRotation = Quaternion::Inverse(parentRotation) * transform().Rotation();
}

void RagdollPart::SetTargetRotation(const Quaternion& worldRotation) {
  const Quaternion parentRotation = _parent ? _parent->transform().Rotation() : Quaternion::Identity();
  // Asking for the start pose yields the identity, because the wanted local rotation then equals
  // the stored one.
  _joint->targetRotation =
      Quaternion::Inverse(_initialLocalRotation) * (Quaternion::Inverse(parentRotation) * worldRotation);
}

void RagdollPart::AddForce(Vector3 force) { _rigidBody->AddForce(force); }

void RagdollPart::AddTorque(Vector3 torque) {
  const Vector3 p = transform().Position();
  const float m = torque.Magnitude();
  const Vector3 a = m > 1e-5f ? torque / m : Vector3{};
  Vector3 r = Vector3::Cross(a, Vector3::Up());
  // A torque along the vertical has no cross product with up, so forward supplies the lever
  // direction instead.
  if (r.SqrMagnitude() < 1e-6f) r = Vector3::Cross(a, Vector3::Forward());
  r = r.Normalized();
  const Vector3 f = Vector3::Cross(a, r).Normalized();
  const float s = _length * 0.5f;
  const float force = m / s;
  _rigidBody->AddForceAtPosition(f * force, p + r * s);
  _rigidBody->AddForceAtPosition(-f * force, p - r * s);
}

void RagdollPart::TakeDamage(Vector3 point, Vector3 force, Vector3 normal) {
  // A force of magnitude 5 costs 25 hit points: 100 falls to 75, saturation is scaled by 0.75 and
  // brightness by 0.8 * 0.75 + 0.2 = 0.8.
  const float damage = force.SqrMagnitude();
  _currentHp -= damage;
  if (_currentHp <= 0) {
    _isDead = true;
    if (_joint) _joint->breakForce = 0;
    if (_attachJoint) _attachJoint->breakForce = 0;
  } else {
    float ratio = _currentHp / _setting.hp;
    ratio = ratio < 0 ? 0 : (ratio > 1 ? 1 : ratio);
    if (!std::isnan(ratio) && _meshRenderer) {
      float h = 0, s = 0, v = 0;
      // Starting from the skin colour, not the last tint, keeps repeated hits from compounding the
      // fade.
      Color::RGBToHSV(_skinColor, h, s, v);
      s *= ratio;
      v *= 0.8f * ratio + 0.2f;
      _block.Clear();
      _block.SetColor(ColorID(), Color::HSVToRGB(h, s, v));
      _meshRenderer->SetPropertyBlock(_block);
    }
  }
  // Told last, so the owner finds the hit points and death flag already updated.
  _owner->OnTakeDamage(damage, point, normal);
}

void RagdollPart::OnAttach(platform::FixedJoint* joint) { _attachJoint = joint; }

void RagdollPart::OnDead() {
  if (_meshRenderer) {
    _meshRenderer->GetPropertyBlock(_block);
    const Color color = _block.GetColor(ColorID());
    _meshRenderer->SetMaterial(_ragdollSetting.DeadMaterial());
    _block.SetColor(ColorID(), color);
    _meshRenderer->SetPropertyBlock(_block);
  }
  if (_attachJoint) _attachJoint->breakForce = 0;
}
