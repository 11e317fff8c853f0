/*
 * Samples the duel once per physics tick and turns the counts into shares on request.
 * OnPhysicsTick restarts the counters when Main's current level is a new one, counts up to and
 * including the tick that ends it, then leaves them alone so Of can still be asked afterwards. The
 * player's bodies are gathered once per level and the katana is kept between ticks, which spares
 * repeated searches of the hierarchy.
 */
#include "Assets/Scripts/Boot/ViewShares.h"

#include "Assets/Scripts/Katana.h"
#include "Assets/Scripts/Ragdoll.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"

namespace boot {

using platform::Vector3;

namespace {

// Whether a world point lies inside the camera's picture: in front of it and within the frustum.
bool InPicture(const platform::Camera& camera, Vector3 point) {
  const Vector3 view = camera.WorldToCameraMatrix().MultiplyPoint(point);
  // Tested before projecting, because a perspective divide can fold a point behind the camera back
  // into the -1..1 range.
  if (view.z >= 0) return false;  // behind the camera (it looks down its −z)
  const Vector3 clip = camera.ProjectionMatrix().MultiplyPoint(view);
  return clip.x >= -1 && clip.x <= 1 && clip.y >= -1 && clip.y <= 1 && clip.z >= -1 && clip.z <= 1;
}

// The centre of a segment: its collider's centre, else its pivot.
Vector3 CentreOf(const RagdollPart& part) {
  const auto* collider = part.GetComponent<platform::Collider>();
  return collider ? part.transform().TransformPoint(collider->center) : part.transform().Position();
}

Katana* KatanaOf(const Level& level, const Ragdoll* owner) {
  for (Katana* katana : level.object().GetComponentsInChildren<Katana>())
    if (katana->Owner() == owner) return katana;
  return nullptr;
}

}  // namespace

void ViewShares::Restart(Level& level) {
  level_ = &level;
  ended_ = false;
  ticks_ = headInView_ = bladeInView_ = headHidden_ = 0;
  // The list belongs to the previous level's fighter, so it is emptied even when the new level has
  // no player body to refill it from.
  playerBodies_.clear();
  blade_ = nullptr;
  if (const Player* player = level.GetPlayer(); player && player->Ragdoll())
    for (platform::RigidBody* body : player->Ragdoll()->object().GetComponentsInChildren<platform::RigidBody>())
      playerBodies_.emplace_back(body);
}

void ViewShares::OnPhysicsTick() {
  Level* level = main_ ? main_->CurrentLevel() : nullptr;
  if (!level || !level->object().ActiveInHierarchy()) return;
  if (level_.Get() != level) Restart(*level);
  if (ended_) return;
  // Set before the counting below, so this tick still counts and the next one returns at the check
  // above.
  ended_ = level->End();  // the tick that ended it is the level's last

  const platform::Camera* camera = platform::Camera::Main(scene());
  const Enemy* enemy = level->GetEnemy();
  const Ragdoll* enemyBody = enemy ? enemy->object().GetComponentInChildren<Ragdoll>() : nullptr;
  const RagdollPart* head = enemyBody ? enemyBody->SegmentAt(2) : nullptr;
  const Player* player = level->GetPlayer();
  const Katana* blade = nullptr;
  if (player) {
    // Searches again only when no katana is held or the held one's owner is no longer the player's
    // body.
    if (!blade_ || blade_->Owner() != player->Ragdoll()) blade_ = KatanaOf(*level, player->Ragdoll());
    blade = blade_.Get();
  }
  // Counted ahead of the camera and head checks, so ticks that lack either lower the shares: with
  // no head in 20 of 100 ticks, enemyHead can reach 0.8 at most.
  ++ticks_;
  if (!camera) return;
  if (blade && InPicture(*camera, blade->TipPosition())) ++bladeInView_;
  if (!head) return;
  const Vector3 centre = CentreOf(*head);
  if (InPicture(*camera, centre)) ++headInView_;
  const Vector3 eye = camera->transform().Position();
  for (const auto& body : playerBodies_) {
    if (body && body->SegmentCrosses(eye, centre)) {
      ++headHidden_;
      // One crossing segment is enough; going on could count the same tick more than once.
      break;
    }
  }
}

bool ViewShares::Of(const Level* level, Shares& out) const {
  // The tick check also guards the divisions below.
  if (!level || level_.Get() != level || ticks_ == 0) return false;
  // A double, so the counts do not divide as integers: 45 of 60 ticks gives 0.75.
  const double n = ticks_;
  out = {ticks_, headInView_ / n, bladeInView_ / n, headHidden_ / n};
  return true;
}

}  // namespace boot
