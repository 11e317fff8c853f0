#include "Assets/Scripts/Ragdoll.h"

#include <cmath>

#include "Assets/Scripts/Katana.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/assets/Instantiate.h"
#include "platform/core/Mathf.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneObject.h"

using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

namespace {
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

// How fast the swing's velocities die away once the finger stops, per second: up and down with a
// time constant of 0.2 s, so a flick carries the blade through a whole stroke; sideways three
// times faster (67 ms), so the grip stops about where the finger does instead of drifting across
// the body.
constexpr float SwingUpDamping = 5.0f;
constexpr float SwingRightDamping = 15.0f;
// The share of twistDistance each hand moves along its local z, the two in opposite directions,
// when the grip reaches a side: a few centimetres that turn the blade's edge towards the side it
// swings to, without pulling the hands off the hilt.
constexpr float TwistShare = 0.1f;
}  // namespace

// The eleven segments, in start and death order: where each one's part and setting live, the
// names the templates give them, and the segment its joint hangs from.
const Ragdoll::SegmentSlot Ragdoll::Segments[SegmentCount] = {
    {"hip", "hipSetting", &Ragdoll::hip, &Ragdoll::hipSetting, -1},
    {"spine", "spineSetting", &Ragdoll::spine, &Ragdoll::spineSetting, 0},
    {"head", "headSetting", &Ragdoll::head, &Ragdoll::headSetting, 1},
    {"rightUpperArm", "rightUpperArmSetting", &Ragdoll::rightUpperArm, &Ragdoll::rightUpperArmSetting, 1},
    {"rightLowerArm", "rightLowerArmSetting", &Ragdoll::rightLowerArm, &Ragdoll::rightLowerArmSetting, 3},
    {"leftUpperArm", "leftUpperArmSetting", &Ragdoll::leftUpperArm, &Ragdoll::leftUpperArmSetting, 1},
    {"leftLowerArm", "leftLowerArmSetting", &Ragdoll::leftLowerArm, &Ragdoll::leftLowerArmSetting, 5},
    {"rightUpperLeg", "rightUpperLegSetting", &Ragdoll::rightUpperLeg, &Ragdoll::rightUpperLegSetting, 0},
    {"rightLowerLeg", "rightLowerLegSetting", &Ragdoll::rightLowerLeg, &Ragdoll::rightLowerLegSetting, 7},
    {"leftUpperLeg", "leftUpperLegSetting", &Ragdoll::leftUpperLeg, &Ragdoll::leftUpperLegSetting, 0},
    {"leftLowerLeg", "leftLowerLegSetting", &Ragdoll::leftLowerLeg, &Ragdoll::leftLowerLegSetting, 9},
};

void Ragdoll::VisitFields(platform::FieldVisitor& v) {
  for (const SegmentSlot& s : Segments) {
    v(s.name, this->*s.part);
    v(s.settingName, this->*s.setting);
  }
  v("headPid", headPid);
  v("headKeepHeight", headKeepHeight);
  v("rightUpperArmPid", rightUpperArmPid);
  v("rightLowerArmPid", rightLowerArmPid);
  v("rightArmIk", rightArmIk);
  v("leftUpperArmPid", leftUpperArmPid);
  v("leftLowerArmPid", leftLowerArmPid);
  v("leftArmIk", leftArmIk);
  v("ikTarget", ikTarget);
  v("ikRight", ikRight);
  v("ikLeft", ikLeft);
  v("maxSwingDownPoint", maxSwingDownPoint);
  v("maxSwingUpPoint", maxSwingUpPoint);
  v("maxSwingRightPoint", maxSwingRightPoint);
  v("maxSwingLeftPoint", maxSwingLeftPoint);
  v("twistDistance", twistDistance);
  v("initialSwingUpRatio", initialSwingUpRatio);
  v("initialSwingRightRatio", initialSwingRightRatio);
  v("hitSoundPlayer", hitSoundPlayer);
  v("hitEffectPrefab", hitEffectPrefab);
}

RagdollPart* Ragdoll::SegmentAt(int index) const {
  return index >= 0 && index < SegmentCount ? (this->*Segments[index].part).Get() : nullptr;
}

float Ragdoll::HpRatio() const { return head->HpRatio(); }

float Ragdoll::LegSupport() const {
  const bool right = !rightUpperLeg->IsDead() && !rightLowerLeg->IsDead();
  const bool left = !leftUpperLeg->IsDead() && !leftLowerLeg->IsDead();
  return (static_cast<float>(right) + static_cast<float>(left)) * 0.5f;
}

void Ragdoll::SnapArm(const TwoBoneIK& ik, RagdollPart& upper, RagdollPart& lower) {
  Quaternion qUpper, qLower;
  ik.Solve(qUpper, qLower);
  upper.transform().SetRotation(qUpper);
  lower.transform().SetPosition(upper.transform().Position() + upper.transform().Up() * upper.Length());
  lower.transform().SetRotation(qLower);
}

void Ragdoll::ManualStart(const Setting& setting, Katana* katana, platform::Color skinColor) {
  _skinColor = skinColor;

  for (const SegmentSlot& s : Segments)
    (this->*s.part)->ManualStart(this, s.parent < 0 ? nullptr : SegmentAt(s.parent), setting, skinColor,
                                 this->*s.setting);

  if (rightArmIk && leftArmIk) {
    SnapArm(*rightArmIk, *rightUpperArm, *rightLowerArm);
    SnapArm(*leftArmIk, *leftUpperArm, *leftLowerArm);
    katana->ManualStart(this);
    katana->Attach(*rightLowerArm, *leftLowerArm);
  }

  const Vector3 down = maxSwingDownPoint->Position();
  const Vector3 up = maxSwingUpPoint->Position();
  _maxSwingDownPoint = {0, down.y, down.z};
  _maxSwingUpPoint = {0, up.y, up.z};
  _maxSwingRightPoint = {maxSwingRightPoint->Position().x, 0, 0};
  _maxSwingLeftPoint = {maxSwingLeftPoint->Position().x, 0, 0};

  _swingUpRatio = initialSwingUpRatio;
  _swingRightRatio = initialSwingRightRatio;

  // Made now, idle, so that the hits of a duel (inside the physics step) only replay them.
  if (hitEffectPrefab) {
    _hitEffects.reserve(2 * PreparedHitEffects);
    while (_hitEffects.size() < PreparedHitEffects) {
      platform::SceneObject* effect =
          platform::Instantiate(*hitEffectPrefab, transform().Position(), transform().Rotation(), transform());
      auto* particles = effect ? effect->GetComponent<platform::ParticleEffect>() : nullptr;
      if (!particles) break;
      particles->playOnStart = false;
      particles->removeWhenDone = false;
      particles->startColor = _skinColor;
      _hitEffects.emplace_back(particles);
    }
  }
}

void Ragdoll::DriveArm(TwoBoneIK* ik, RagdollPart& upper, PidRotation& upperPid, RagdollPart& lower,
                       PidRotation& lowerPid, float deltaTime) {
  if (!ik || upper.IsDead()) return;
  Quaternion qUpper, qLower;
  ik->Solve(qUpper, qLower);
  upper.AddTorque(upperPid.Update(qUpper, upper.transform().Rotation(), deltaTime));
  if (!lower.IsDead()) lower.AddTorque(lowerPid.Update(qLower, lower.transform().Rotation(), deltaTime));
}

void Ragdoll::ManualFixedUpdate(float deltaTime) {
  if (_isDead) return;
  if (head->IsDead()) {
    _isDead = true;
    for (int i = 0; i < SegmentCount; ++i) SegmentAt(i)->OnDead();
  } else {
    const Vector3 root = transform().Position();
    const Vector3 target{root.x, headKeepHeight, root.z};
    head->RigidBody()->AddForce(headPid.Update(target, head->transform().Position(), deltaTime) * LegSupport());
  }
  DriveArm(rightArmIk.Get(), *rightUpperArm, rightUpperArmPid, *rightLowerArm, rightLowerArmPid, deltaTime);
  DriveArm(leftArmIk.Get(), *leftUpperArm, leftUpperArmPid, *leftLowerArm, leftLowerArmPid, deltaTime);
}

void Ragdoll::Swing(bool pointerDown, Vector2 pointer, float deltaTime) {
  if (pointerDown && _isPointerDown) {
    _swingUpVelocity += (pointer.y - _lastPointer.y) * 64.0f;
    _swingRightVelocity += (pointer.x - _lastPointer.x) * 16.0f;
    _lastPointer = pointer;
  } else if (pointerDown) {
    _isPointerDown = true;
    _lastPointer = pointer;
  } else {
    _isPointerDown = false;
  }

  _swingUpVelocity *= platform::Mathf::Exp(-SwingUpDamping * deltaTime);
  _swingUpRatio = Clamp01(_swingUpRatio + _swingUpVelocity * deltaTime);
  _swingRightVelocity *= platform::Mathf::Exp(-SwingRightDamping * deltaTime);
  _swingRightRatio = Clamp01(_swingRightRatio + _swingRightVelocity * deltaTime);

  const float r = _swingRightRatio;
  auto setLocalZ = [](platform::Transform& t, float z) {
    Vector3 p = t.LocalPosition();
    p.z = z;
    t.SetLocalPosition(p);
  };
  if (r < 0.5f) {
    const float t = Clamp01(1.0f - 2.0f * r);
    const float z = -t * twistDistance;
    setLocalZ(*ikRight, TwistShare * z);
    setLocalZ(*ikLeft, -TwistShare * z);
  } else {
    const float t = Clamp01(2.0f * (r - 0.5f));
    const float z = -t * twistDistance;
    setLocalZ(*ikLeft, TwistShare * z);
    setLocalZ(*ikRight, -TwistShare * z);
  }

  ikTarget->SetPosition(LerpUnclamped(_maxSwingDownPoint, _maxSwingUpPoint, _swingUpRatio) +
                        LerpUnclamped(_maxSwingLeftPoint, _maxSwingRightPoint, _swingRightRatio));
}

void Ragdoll::OnTakeDamage(float amount, Vector3 point, Vector3 normal) {
  if (!(amount > 10.0f)) return;
  hitSoundPlayer->Play();
  if (!hitEffectPrefab) return;
  const Quaternion rotation = Quaternion::LookRotation(normal, Vector3::Up());
  // An effect whose burst has died out is played again where this hit landed; one is made only
  // while all the others are still showing, so the duel soon makes none.
  for (const auto& kept : _hitEffects) {
    if (!kept || kept->IsAlive()) continue;
    kept->transform().SetPositionAndRotation(point, rotation);
    kept->startColor = _skinColor;
    kept->Emit();
    return;
  }
  platform::SceneObject* effect = platform::Instantiate(*hitEffectPrefab, point, rotation, transform());
  if (!effect) return;
  if (auto* particles = effect->GetComponent<platform::ParticleEffect>()) {
    particles->startColor = _skinColor;
    particles->removeWhenDone = false;  // kept for the next hits
    _hitEffects.emplace_back(particles);
  }
}
