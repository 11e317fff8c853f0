// Swept test for thin, fast-rotating bodies. Bullet's own continuous collision sweeps a sphere
// along the centre of mass's straight path and so misses a blade that turns through a limb between
// two steps. Here, rays along each collider's long axis go from the previous pose of each point to
// its current one; anything they cross that the step's contacts did not already report begins a
// contact, with the same report as a touching one.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/Access.h"
#include "platform/physics/internal/WorldState.h"
#include "platform/core/Mathf.h"

namespace platform {

using namespace physics_internal;

namespace {

// Every object a ray crosses, except the swept body and bodies jointed to it.
class SweepRay : public btCollisionWorld::RayResultCallback {
 public:
  SweepRay(const btCollisionObject& self, const btVector3& from, const btVector3& to, btScalar start, btScalar span,
           std::vector<SweepHit>& hits)
      : hits_(hits), self_(self), from_(from), to_(to), start_(start), span_(span) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == &self_ || !self_.checkCollideWithOverride(other)) return false;
    return RayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    hits_.push_back({r.m_collisionObject, child, start_ + span_ * r.m_hitFraction, from_.lerp(to_, r.m_hitFraction),
                     n.normalized()});
    return m_closestHitFraction;  // stays 1: keep every object crossed
  }

 private:
  std::vector<SweepHit>& hits_;
  const btCollisionObject& self_;
  btVector3 from_, to_;
  btScalar start_, span_;  // this ray's share of the whole step's sweep
};

// Pieces the step's turn is cut into so that a straight ray from piece to piece strays from the
// true arc by at most `tolerance` at `radius` from the centre of mass.
int ArcPieces(const btTransform& from, const btTransform& to, btScalar radius, btScalar tolerance) {
  const btScalar angle = (to.getRotation() * from.getRotation().inverse()).getAngleShortestPath();
  if (radius <= tolerance || angle <= btScalar(1e-4)) return 1;
  const btScalar maxAngle = 2 * platform::Mathf::Acos(1 - tolerance / radius);
  return std::clamp(static_cast<int>(std::ceil(angle / maxAngle)), 1, 16);
}

// Every object whose broadphase box overlaps a box: the only ones a ray inside that box can cross.
class BoxCandidates : public btBroadphaseAabbCallback {
 public:
  explicit BoxCandidates(std::vector<const btCollisionObject*>& out) : out_(out) {}
  bool process(const btBroadphaseProxy* proxy) override {
    out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }

 private:
  std::vector<const btCollisionObject*>& out_;
};

btTransform Between(const btTransform& from, const btTransform& to, btScalar t) {
  return btTransform(from.getRotation().slerp(to.getRotation(), t), from.getOrigin().lerp(to.getOrigin(), t));
}

}  // namespace

void PhysicsWorld::Impl::SweepBodies() {
  const btScalar spacing = std::max(0.005f, owner.Settings().sweepSpacing);
  for (RigidBody* b : bodies) {
    if (!b->sweepCollision || b->isKinematic || !b->IsBuilt()) continue;
    BodyState& st = *Access::State(*b);
    if (!st.compound || st.colliders.empty()) continue;
    const btTransform& now = st.body->getWorldTransform();
    for (int c = 0; c < st.compound->getNumChildShapes(); ++c) {
      const btTransform& childPose = st.compound->getChildTransform(c);
      btVector3 lo, hi;
      st.compound->getChildShape(c)->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 extent = hi - lo;
      const int axis = extent.maxAxis();
      const btVector3 middle = (lo + hi) * btScalar(0.5);
      const int samples = std::max(2, static_cast<int>(std::ceil(extent[axis] / spacing)) + 1);
      // A fast turn is followed along its arc, piece by piece, rather than cut short by one chord.
      const btScalar radius = std::max((childPose * lo).length(), (childPose * hi).length());
      const int pieces = ArcPieces(st.previous, now, radius, spacing * btScalar(0.5));
      // The rays only reach objects that overlap the box around every ray's ends; the broadphase
      // leaves them in the order its own ray test would visit them, so hits come in the same order.
      btVector3 ends[2] = {middle, middle};
      ends[0][axis] = lo[axis];
      ends[1][axis] = hi[axis];
      btVector3 boxLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), boxHi = -boxLo;
      for (int piece = 0; piece <= pieces; ++piece) {
        const btTransform pose = piece == 0 ? st.previous : piece == pieces ? now
                                                          : Between(st.previous, now, btScalar(piece) / btScalar(pieces));
        for (const btVector3& end : ends) {
          const btVector3 p = pose * (childPose * end);
          boxLo.setMin(p);
          boxHi.setMax(p);
        }
      }
      sweepCandidates.clear();
      BoxCandidates found(sweepCandidates);
      broadphase->aabbTest(boxLo, boxHi, found);
      // Whether a ray may hit an object does not depend on the ray: asked once, not per ray.
      const SweepRay filter(*st.body, btVector3(0, 0, 0), btVector3(0, 0, 0), 0, 0, rayHits);
      std::erase_if(sweepCandidates, [&filter](const btCollisionObject* other) {
        return !filter.needsCollision(const_cast<btCollisionObject*>(other)->getBroadphaseHandle());
      });
      if (sweepCandidates.empty()) continue;
      // Per other collider, the earliest crossing over all rays of this collider, in ray order so
      // reports come in a fixed order.
      firstHits.clear();
      btTransform pieceFrom = st.previous;
      for (int piece = 0; piece < pieces; ++piece) {
        const btTransform pieceTo = piece + 1 == pieces ? now : Between(st.previous, now, btScalar(piece + 1) / btScalar(pieces));
        for (int k = 0; k < samples; ++k) {
          btVector3 local = middle;
          local[axis] = lo[axis] + extent[axis] * btScalar(k) / btScalar(samples - 1);
          const btVector3 from = pieceFrom * (childPose * local);
          const btVector3 to = pieceTo * (childPose * local);
          if ((to - from).length2() < btScalar(1e-12)) continue;
          rayHits.clear();
          SweepRay ray(*st.body, from, to, btScalar(piece) / btScalar(pieces), btScalar(1) / btScalar(pieces), rayHits);
          const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
          const btVector3 delta = to - from;
          const btVector3 invDelta(delta.x() != 0 ? 1 / delta.x() : BT_LARGE_FLOAT, delta.y() != 0 ? 1 / delta.y() : BT_LARGE_FLOAT,
                                   delta.z() != 0 ? 1 / delta.z() : BT_LARGE_FLOAT);
          const unsigned sign[3] = {invDelta.x() < 0, invDelta.y() < 0, invDelta.z() < 0};
          for (const btCollisionObject* other : sweepCandidates) {
            btBroadphaseProxy* proxy = const_cast<btCollisionObject*>(other)->getBroadphaseHandle();
            const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
            btScalar enter = 0;
            if (!btRayAabb2(from, invDelta, sign, bounds, enter, 0, 1)) continue;
            btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(other), other->getCollisionShape(),
                                            other->getWorldTransform(), ray);
          }
          for (const SweepHit& h : rayHits) {
            auto* link = static_cast<const ObjectLink*>(h.object->getUserPointer());
            Collider* other = link ? link->ColliderAt(h.childIndex) : nullptr;
            if (!other) continue;
            auto it = std::find_if(firstHits.begin(), firstHits.end(), [other](const auto& e) { return e.first == other; });
            if (it == firstHits.end()) {
              firstHits.emplace_back(other, h);
            } else if (h.fraction < it->second.fraction) {
              it->second = h;
            }
          }
        }
        pieceFrom = pieceTo;
      }
      Collider* mine = st.colliders[static_cast<size_t>(c)];
      for (const auto& [other, h] : firstHits) {
        const PairKey key = mine < other ? PairKey{mine, other} : PairKey{other, mine};
        if (long long* last = LastTouch(key)) {
          *last = std::max(*last, stepIndex + 1);
          continue;
        }
        touching.push_back({key, stepIndex + 1});  // the next step's contacts continue it rather than begin anew
        auto* link = static_cast<const ObjectLink*>(h.object->getUserPointer());
        btVector3 vOther = link->body && Access::State(*link->body) ? Access::State(*link->body)->PreSolveVelocityAt(h.point)
                                                             : btVector3(0, 0, 0);
        btVector3 relative = st.PreSolveVelocityAt(h.point) - vOther;
        scanPoints.assign(1, ContactPoint{FromBt(h.point), FromBt(h.normal), 0});
        QueueContactBegin(reports, st.link, mine, *link, other, scanPoints, relative);
      }
    }
  }
}

}  // namespace platform
