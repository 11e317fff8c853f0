/*
 * Joins a sword to two ragdoll parts and turns its collisions into damage or a clash sound.
 * ManualStart records the owner and finds the tip, Attach places the sword and joints it to both
 * parts, and the collision handler uses the owner to ignore hits on its own side.
 */
#include "Assets/Scripts/Katana.h"

#include <vector>

#include "Assets/Scripts/MeshCreator/CylinderCreator.h"
#include "Assets/Scripts/MeshCreator/MeshCreator.h"
#include "Assets/Scripts/Ragdoll.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/core/Mathf.h"
#include "platform/physics/FixedJoint.h"
#include "platform/scene/SceneObject.h"

using platform::Vector3;

void Katana::VisitFields(platform::FieldVisitor& v) { v("hitSoundPlayer", hitSoundPlayer); }

void Katana::ManualStart(Ragdoll* ragdoll) {
  _owner = ragdoll;
  for (MeshCreator::MeshCreator* creator : object().GetComponentsInChildren<MeshCreator::MeshCreator>())
    creator->ManualStart();
  _tipLocal = {};
  // Lets the first cylinder set the tip even if its end lies below y = 0; after that only a higher
  // end replaces it.
  bool found = false;
  for (MeshCreator::CylinderCreator* cylinder : object().GetComponentsInChildren<MeshCreator::CylinderCreator>()) {
    const Vector3 end =
        transform().InverseTransformPoint(cylinder->transform().TransformPoint({0, cylinder->height * 0.5f, 0}));
    if (!found || end.y > _tipLocal.y) _tipLocal = end;
    found = true;
  }
}

void Katana::Attach(RagdollPart& right, RagdollPart& left) {
  // The far end of each part, its length along its up axis. The sword is put midway between the
  // two ends before the joints are added, since they hold the bodies in their relative pose.
  const Vector3 r = right.transform().Position() + right.transform().Up() * right.Length();
  const Vector3 l = left.transform().Position() + left.transform().Up() * left.Length();
  transform().SetPositionAndRotation((r + l) * 0.5f, platform::Quaternion::Identity());

  auto& rightJoint = object().AddComponent<platform::FixedJoint>();
  rightJoint.SetConnectedBody(right.RigidBody());
  right.OnAttach(&rightJoint);
  auto& leftJoint = object().AddComponent<platform::FixedJoint>();
  leftJoint.SetConnectedBody(left.RigidBody());
  left.OnAttach(&leftJoint);
}

void Katana::OnCollisionBegin(const platform::Collision& collision) {
  if (!collision.rigidBody) return;
  const platform::ContactPoint& contact = collision.contacts[0];
  const Vector3 n = contact.normal;
  const Vector3 v = collision.relativeVelocity;
  const Vector3 minusN = -n;
  // Keeps only the part of the relative velocity along the normal; sliding drops out. Dividing by
  // the squared length allows for a normal that is not unit length, and a near-zero one gives no
  // force. With v = (3, -4, 0) and n = (0, 1, 0), f is (0, -4, 0).
  const float nn = Vector3::Dot(n, n);
  const Vector3 f = nn < platform::Mathf::Epsilon ? Vector3{} : minusN * (Vector3::Dot(v, minusN) / nn);

  platform::SceneObject& other = collision.rigidBody->object();
  if (RagdollPart* part = other.GetComponent<RagdollPart>()) {
    if (part->Owner() != _owner) part->TakeDamage(contact.point, f, n);
  } else if (Katana* katana = other.GetComponent<Katana>()) {
    // Blades that touch with a closing speed of 1 or less make no sound; damage above has no such
    // threshold here.
    if (f.Magnitude() > 1.0f && katana->Owner() != _owner) hitSoundPlayer->Play();
  }
}
