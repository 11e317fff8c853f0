// Collision-begin detection: run just before the solver, so the bodies still move with the
// velocities they brought into the step.
#include <exception>

#include "platform/core/Guarded.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/Access.h"
#include "platform/physics/internal/WorldState.h"
#include "platform/scene/SceneObject.h"

namespace platform {

using namespace physics_internal;

namespace {

btVector3 VelocityAt(const ObjectLink& link, const btVector3& p) {
  if (!link.body || !Access::State(*link.body)) return btVector3(0, 0, 0);
  return Access::State(*link.body)->PreSolveVelocityAt(p);
}

PairKey KeyOf(const Collider* a, const Collider* b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

}  // namespace

void physics_internal::QueueContactBegin(ReportQueue& out, const ObjectLink& la, Collider* ca, const ObjectLink& lb,
                                         Collider* cb, const std::vector<ContactPoint>& pointsForA,
                                         const btVector3& relative) {
  PendingReport& ra = out.Add();
  ra.receiverBody = la.body;
  ra.receiverCollider = la.body ? nullptr : ca;
  ra.collision.rigidBody = lb.body;
  ra.collision.collider = cb;
  ra.collision.thisCollider = ca;
  ra.collision.contacts.assign(pointsForA.begin(), pointsForA.end());
  ra.collision.relativeVelocity = FromBt(relative);

  PendingReport& rb = out.Add();
  rb.receiverBody = lb.body;
  rb.receiverCollider = lb.body ? nullptr : cb;
  rb.collision.rigidBody = la.body;
  rb.collision.collider = ca;
  rb.collision.thisCollider = cb;
  rb.collision.contacts.assign(pointsForA.begin(), pointsForA.end());
  for (auto& p : rb.collision.contacts) p.normal = -p.normal;
  rb.collision.relativeVelocity = FromBt(-relative);
}

void PhysicsWorld::Impl::ScanContacts() {
  for (RigidBody* b : bodies)
    if (BodyState* st = Access::State(*b); st && st->body) {
      st->preSolveLinear = st->body->getLinearVelocity();
      st->preSolveAngular = st->body->getAngularVelocity();
    }

  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* mf = dispatcher->getManifoldByIndexInternal(i);
    const int n = mf->getNumContacts();
    if (n == 0) continue;
    auto* la = static_cast<const ObjectLink*>(mf->getBody0()->getUserPointer());
    auto* lb = static_cast<const ObjectLink*>(mf->getBody1()->getUserPointer());
    if (!la || !lb) continue;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = mf->getContactPoint(j);
      Collider* ca = la->ColliderAt(pt.m_index0);
      Collider* cb = lb->ColliderAt(pt.m_index1);
      if (!ca || !cb) continue;
      const PairKey key = KeyOf(ca, cb);
      if (long long* last = LastTouch(key)) {
        if (*last < stepIndex) *last = stepIndex;  // still in contact
        continue;
      }
      // A point of the manifold may still be a few millimetres apart: it begins once the surfaces
      // touch, or would touch within this step at the present closing speed.
      const btVector3 p = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
      const btVector3 relative = VelocityAt(*la, p) - VelocityAt(*lb, p);
      const btVector3& normal = pt.m_normalWorldOnB;  // from b towards a
      const btScalar distance = pt.getDistance();
      if (distance > 0 && distance + relative.dot(normal) * stepDt > 0) continue;
      touching.push_back({key, stepIndex});

      std::vector<ContactPoint>& points = scanPoints;
      points.clear();
      points.push_back({FromBt(p), FromBt(normal), distance});
      for (int k = 0; k < n; ++k) {
        if (k == j) continue;
        const btManifoldPoint& q = mf->getContactPoint(k);
        if (la->ColliderAt(q.m_index0) != ca || lb->ColliderAt(q.m_index1) != cb) continue;
        points.push_back({FromBt((q.getPositionWorldOnA() + q.getPositionWorldOnB()) * btScalar(0.5)),
                          FromBt(q.m_normalWorldOnB), q.getDistance()});
      }
      QueueContactBegin(reports, *la, ca, *lb, cb, points, relative);
    }
  }
  // A pair not seen this step has come apart (a swept hit keeps its pair one step longer).
  std::erase_if(touching, [this](const TouchingPair& e) { return e.lastStep < stepIndex; });
}

void PhysicsWorld::Impl::Deliver() {
  // From a second queue, so whatever a handler sets off cannot disturb this loop; both queues keep
  // their slots for the next steps.
  std::swap(reports, delivering);
  reports.clear();
  for (size_t k = 0; k < delivering.size(); ++k) {
    const PendingReport& r = delivering[k];
    SceneObject* target = r.receiverBody ? &r.receiverBody->object() : r.receiverCollider ? &r.receiverCollider->object() : nullptr;
    if (!target || !target->Life()->alive) continue;
    const int count = target->ComponentCount();
    for (int i = 0; i < count && i < target->ComponentCount(); ++i) {
      auto* handler = dynamic_cast<CollisionHandler*>(&target->ComponentAt(i));
      if (!handler) continue;
      Guarded("a collision handler", [&] { handler->OnCollisionBegin(r.collision); });
    }
  }
  delivering.clear();
}

}  // namespace platform
