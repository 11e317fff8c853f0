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
#include "platform/physics/internal/WorldState.h"

namespace platform {

using namespace physics_internal;

namespace {

struct Hit {
  const btCollisionObject* object;
  int childIndex;
  btScalar fraction;
  btVector3 point;
  btVector3 normal;
};

// Every object a ray crosses, except the swept body and bodies jointed to it.
class SweepRay : public btCollisionWorld::RayResultCallback {
 public:
  SweepRay(const btCollisionObject& self, const btVector3& from, const btVector3& to)
      : self_(self), from_(from), to_(to) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == &self_ || !self_.checkCollideWithOverride(other)) return false;
    return RayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    hits.push_back({r.m_collisionObject, child, r.m_hitFraction, from_.lerp(to_, r.m_hitFraction), n.normalized()});
    return m_closestHitFraction;  // stays 1: keep every object crossed
  }
  std::vector<Hit> hits;

 private:
  const btCollisionObject& self_;
  btVector3 from_, to_;
};

}  // namespace

void PhysicsWorld::Impl::SweepBodies() {
  const btScalar spacing = std::max(0.005f, owner.Settings().sweepSpacing);
  for (RigidBody* b : bodies) {
    if (!b->sweepCollision || b->isKinematic || !b->IsBuilt()) continue;
    BodyState& st = *b->State();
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
      // Per other collider, the earliest crossing over all rays of this collider.
      std::vector<std::pair<Collider*, Hit>> first;  // in ray order, so reports come in a fixed order
      for (int k = 0; k < samples; ++k) {
        btVector3 local = middle;
        local[axis] = lo[axis] + extent[axis] * btScalar(k) / btScalar(samples - 1);
        const btVector3 from = st.previous * (childPose * local);
        const btVector3 to = now * (childPose * local);
        if ((to - from).length2() < btScalar(1e-12)) continue;
        SweepRay ray(*st.body, from, to);
        world->rayTest(from, to, ray);
        for (const Hit& h : ray.hits) {
          auto* link = static_cast<const ObjectLink*>(h.object->getUserPointer());
          Collider* other = link ? link->ColliderAt(h.childIndex) : nullptr;
          if (!other) continue;
          auto it = std::find_if(first.begin(), first.end(), [other](const auto& e) { return e.first == other; });
          if (it == first.end()) {
            first.emplace_back(other, h);
          } else if (h.fraction < it->second.fraction) {
            it->second = h;
          }
        }
      }
      Collider* mine = st.colliders[static_cast<size_t>(c)];
      for (const auto& [other, h] : first) {
        const PairKey key = mine < other ? PairKey{mine, other} : PairKey{other, mine};
        auto it = touching.find(key);
        if (it != touching.end()) {
          it->second = std::max(it->second, stepIndex + 1);
          continue;
        }
        touching[key] = stepIndex + 1;  // the next step's contacts continue it rather than begin anew
        auto* link = static_cast<const ObjectLink*>(h.object->getUserPointer());
        btVector3 vOther = link->body && link->body->State() ? link->body->State()->PreSolveVelocityAt(h.point)
                                                             : btVector3(0, 0, 0);
        btVector3 relative = st.PreSolveVelocityAt(h.point) - vOther;
        std::vector<ContactPoint> points{{FromBt(h.point), FromBt(h.normal), 0}};
        QueueContactBegin(reports, st.link, mine, *link, other, points, relative);
      }
    }
  }
}

}  // namespace platform
