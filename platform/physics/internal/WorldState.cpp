/*
 * Sets up the Bullet world and keeps its bodies, static objects and joint constraints in line with
 * the registered components. Registering only lists a component and sets topologyDirty;
 * RefreshTopology later builds what is new or changed, bodies first, then static colliders, then
 * joints. Unregistering takes the Bullet objects out at once. Bullet holds raw pointers into the
 * state objects, so each object must leave the world before its state is freed.
 */
#include "platform/physics/internal/Access.h"
#include "platform/physics/internal/WorldState.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/BulletMemory.h"
#include "platform/physics/internal/MassProperties.h"
#include "platform/physics/internal/RowKernel.h"
#include "platform/physics/internal/ShapeFactory.h"
#include "platform/scene/SceneObject.h"

namespace platform {

using namespace physics_internal;

namespace physics_internal {

// A static collider answers for any index. For a body, an index outside the list, such as -1,
// falls back to the first collider, and a body without colliders gives null.
Collider* ObjectLink::ColliderAt(int childIndex) const {
  if (staticCollider) return staticCollider;
  if (!children || children->empty()) return nullptr;
  if (childIndex < 0 || static_cast<size_t>(childIndex) >= children->size()) return (*children)[0];
  return (*children)[static_cast<size_t>(childIndex)];
}

}  // namespace physics_internal

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
  InstallBulletMemory();  // before the first Bullet object
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<RowKernelSolver>();
  world = std::make_unique<ReportingWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  // The hook keeps a pointer to this Impl, which therefore must not move while the world exists.
  world->beforeSolve = [this] { ScanContacts(); };
  // Room for a duel's worth of contacts and sweep hits, so steps do not grow them.
  touching.reserve(128);
  rayHits.reserve(64);
  sweepCandidates.reserve(64);
  firstHits.reserve(32);
  scanPoints.reserve(8);
  reports.Reserve(32);
  delivering.Reserve(32);
}

PhysicsWorld::Impl::~Impl() {
  // Components normally unregister before the world goes; take whatever is left out of Bullet.
  for (Joint* j : joints) Access::Unbuild(*j);
  // The joints went first because a Bullet constraint refers to its two bodies.
  for (RigidBody* b : bodies) RemoveBody(*b);
  for (Collider* c : colliders) RemoveStatic(*c);
}

void PhysicsWorld::Impl::RemoveStatic(Collider& c) {
  auto& slot = Access::StaticSlot(c);
  if (!slot) return;
  if (slot->object) world->removeCollisionObject(slot->object.get());
  // Touching pairs are keyed by raw collider pointers, so they go together with the object.
  std::erase_if(touching, [&c](const TouchingPair& e) { return e.key.a == &c || e.key.b == &c; });
  slot.reset();
}

void PhysicsWorld::Impl::Register(RigidBody& b) {
  bodies.push_back(&b);
  // Growing the write-back list here leaves room for one entry per body before any step runs.
  writeBack.reserve(bodies.size());
  topologyDirty = true;
}
void PhysicsWorld::Impl::Unregister(RigidBody& b) {
  RemoveBody(b);
  std::erase(bodies, &b);
  topologyDirty = true;
}
void PhysicsWorld::Impl::Register(Collider& c) {
  colliders.push_back(&c);
  // colliderSeen runs parallel to colliders, index by index; whatever adds or erases in one must
  // do the same in the other.
  colliderSeen.push_back(c.Revision());
  topologyDirty = true;
}
void PhysicsWorld::Impl::Unregister(Collider& c) {
  RemoveStatic(c);
  for (size_t i = 0; i < colliders.size(); ++i)
    if (colliders[i] == &c) {
      colliders.erase(colliders.begin() + static_cast<std::ptrdiff_t>(i));
      colliderSeen.erase(colliderSeen.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  // RemoveStatic returns early for a collider without a static slot, such as one on a body, so its
  // pairs are dropped here.
  std::erase_if(touching, [&c](const TouchingPair& e) { return e.key.a == &c || e.key.b == &c; });
  topologyDirty = true;
}
void PhysicsWorld::Impl::Register(Joint& j) {
  joints.push_back(&j);
  topologyDirty = true;
}
void PhysicsWorld::Impl::Unregister(Joint& j) {
  Access::Unbuild(j);
  std::erase(joints, &j);
}

void PhysicsWorld::Impl::DetachJointsOf(const RigidBody& b) {
  for (Joint* j : joints) {
    JointState* js = Access::State(*j);
    if (js && (js->self == &b || js->other == &b)) Access::Unbuild(*j);
  }
}

// Joint frames are handed to Bullet relative to the centres of mass, so they go stale when a
// rebuild shifts a body's centre. A state without a constraint has nothing to update.
void PhysicsWorld::Impl::RefreshJointFramesOf(const RigidBody& b) {
  for (Joint* j : joints) {
    JointState* js = Access::State(*j);
    if (js && js->constraint && (js->self == &b || js->other == &b)) js->UpdateFrames();
  }
}

// The order matters: constraints let go of the body, the body leaves the world, and only then does
// the reset free it along with the link its user pointer leads to.
void PhysicsWorld::Impl::RemoveBody(RigidBody& b) {
  BodyState* st = Access::State(b);
  if (!st) return;
  DetachJointsOf(b);
  if (st->inWorld) world->removeRigidBody(st->body.get());
  for (const Collider* c : st->colliders)
    std::erase_if(touching, [c](const TouchingPair& e) { return e.key.a == c || e.key.b == c; });
  Access::StateSlot(b).reset();
}

namespace {

// The AttachedRigidBody test leaves out colliders below this object that belong to another body.
// The order of the result becomes the compound's child order.
std::vector<Collider*> CollidersOf(RigidBody& b) {
  std::vector<Collider*> out;
  for (Collider* c : b.object().GetComponentsInChildren<Collider>())
    if (c->IsActiveAndEnabled() && c->AttachedRigidBody() == &b) out.push_back(c);
  return out;
}

int DepthOf(const SceneObject& o) {
  int d = 0;
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
  return d;
}

}  // namespace

// A rebuild keeps the same btRigidBody and swaps its shape, mass and frame, so constraints that
// refer to it stay valid. The velocities are read first and put back at the end, unless the body
// is kinematic.
void PhysicsWorld::Impl::BuildBody(RigidBody& b) {
  if (!Access::StateSlot(b)) Access::StateSlot(b) = std::make_unique<BodyState>();
  BodyState& st = *Access::StateSlot(b);
  btVector3 linear(0, 0, 0), angular(0, 0, 0);
  if (st.body) {
    linear = st.body->getLinearVelocity();
    angular = st.body->getAngularVelocity();
    if (st.inWorld) world->removeRigidBody(st.body.get());
    st.inWorld = false;
  }

  const Vector3 pivotPosition = b.transform().Position();
  const Quaternion pivotRotation = b.transform().Rotation();
  const btTransform pivot = ToBt(pivotPosition, pivotRotation);
  const btTransform toPivot = pivot.inverse();

  std::vector<OwnedShape> shapes;
  std::vector<Collider*> used;
  std::vector<uint32_t> revisions;
  std::vector<MassChild> children;
  std::vector<btTransform> childPoses;
  for (Collider* c : CollidersOf(b)) {
    OwnedShape os = BuildShape(c->Shape(), c->transform().LossyScale(), true);
    // Skipping here, before any push, keeps the four lists parallel.
    if (!os.shape) continue;
    btTransform pose = ToBt(c->transform().Position(), c->transform().Rotation());
    childPoses.push_back(toPivot * pose * btTransform(btQuaternion::getIdentity(), os.offset));
    used.push_back(c);
    revisions.push_back(c->Revision());
    shapes.push_back(std::move(os));
  }
  // Pointers into shapes are taken only now, because a growing vector would have moved its
  // elements.
  for (size_t i = 0; i < shapes.size(); ++i) children.push_back({childPoses[i], &shapes[i]});
  // Bullet takes zero mass to mean a body that forces do not move, so a dynamic body gets at least
  // a tiny one.
  const float mass = b.mass > 0 ? b.mass : 1e-3f;
  MassResult mr = ComputeMass(children, mass, b.inertiaScale);

  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shapes.size()));
  // Bullet puts a body's origin at its centre of mass, so the children shift the other way. With
  // an unrotated offset of (0, 1, 0), a child at (0, 3, 0) from the pivot lands at (0, 2, 0).
  for (size_t i = 0; i < shapes.size(); ++i)
    compound->addChildShape(mr.comOffset.inverse() * childPoses[i], shapes[i].shape.get());
  if (!st.empty) st.empty = std::make_unique<btEmptyShape>();
  btCollisionShape* shape = shapes.empty() ? st.empty.get() : static_cast<btCollisionShape*>(compound.get());

  const bool kinematic = b.isKinematic;
  const btScalar bulletMass = kinematic ? 0 : mass;
  const btVector3 inertia = kinematic ? btVector3(0, 0, 0) : mr.inertia;
  if (!st.body) {
    btRigidBody::btRigidBodyConstructionInfo info(bulletMass, nullptr, shape, inertia);
    st.body = std::make_unique<btRigidBody>(info);
  } else {
    st.body->setCollisionShape(shape);
    st.body->setMassProps(bulletMass, inertia);
  }
  // The old shapes go only after the body no longer points at them.
  st.compound = std::move(compound);
  st.shapes = std::move(shapes);
  st.colliders = std::move(used);
  st.colliderRevisions = std::move(revisions);
  st.comOffset = mr.comOffset;
  // The component's own value is kept, not the substituted one; otherwise a mass of 0 would look
  // changed at every check.
  st.builtMass = b.mass;
  st.builtKinematic = kinematic;
  st.depth = DepthOf(b.object());

  btRigidBody& body = *st.body;
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
  body.setActivationState(DISABLE_DEACTIVATION);
  body.setCenterOfMassTransform(pivot * st.comOffset);
  body.updateInertiaTensor();
  body.setLinearVelocity(kinematic ? btVector3(0, 0, 0) : linear);
  body.setAngularVelocity(kinematic ? btVector3(0, 0, 0) : angular);
  if (b.continuousCollision && !st.shapes.empty()) {
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 e = (hi - lo) * 0.5f;
    // Half extents of 0.1, 0.2 and 0.5 give a motion threshold of 0.1 and a swept sphere of radius
    // 0.09, which fits inside the thinnest side.
    btScalar smallest = std::min({e.x(), e.y(), e.z()});
    body.setCcdMotionThreshold(smallest);
    body.setCcdSweptSphereRadius(smallest * 0.9f);
  } else {
    body.setCcdMotionThreshold(0);
  }
  // The link points at the list inside this state and Bullet points at the link, so the state must
  // keep its address while the body is in the world.
  st.link = ObjectLink{&b, nullptr, &st.colliders};
  body.setUserPointer(&st.link);
  if (st.shapes.empty()) {
    world->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, 0);  // nothing to touch yet
  } else {
    world->addRigidBody(&body);
  }
  st.inWorld = true;
  // Recording the pose just used keeps the next comparison from taking the rebuild for a move made
  // by code.
  st.syncedPosition = pivotPosition;
  st.syncedRotation = pivotRotation;
  st.synced = true;
  st.previous = body.getWorldTransform();
  RefreshJointFramesOf(b);
}

namespace {

// Walks the current colliders and the built list in step; k counts the built ones matched so far.
bool BodyNeedsRebuild(RigidBody& b) {
  BodyState* st = Access::State(b);
  if (!st || !st->body) return true;
  if (st->builtMass != b.mass || st->builtKinematic != b.isKinematic) return true;
  std::vector<Collider*> now = CollidersOf(b);
  // Colliders without a shape yet (a mesh still to come) are left out of the built list.
  size_t k = 0;
  for (Collider* c : now) {
    if (k < st->colliders.size() && st->colliders[k] == c) {
      if (st->colliderRevisions[k] != c->Revision()) return true;
      ++k;
      continue;
    }
    // With A and C built and a meshless M between them now, A matches, M is passed over and C
    // matches, so k ends at 2 and nothing is rebuilt. Any other unmatched collider forces a
    // rebuild.
    if (c->Shape().kind != ColliderShape::Kind::Mesh || c->Shape().mesh) return true;
  }
  // Built colliders left unmatched have gone from the body or changed places.
  return k != st->colliders.size();
}

}  // namespace

void PhysicsWorld::Impl::RefreshTopology() {
  if (!topologyDirty) {
    // With no flag set, this cheap comparison still catches edits to a collider's revision or to a
    // body's mass or kinematic setting.
    for (size_t i = 0; i < colliders.size(); ++i)
      if (colliderSeen[i] != colliders[i]->Revision()) topologyDirty = true;
    for (RigidBody* b : bodies)
      if (!b->IsBuilt() || Access::State(*b)->builtMass != b->mass || Access::State(*b)->builtKinematic != b->isKinematic)
        topologyDirty = true;
  }
  if (!topologyDirty) return;
  // Cleared before building, so a change flagged during the build is kept for the next refresh.
  topologyDirty = false;
  for (size_t i = 0; i < colliders.size(); ++i) colliderSeen[i] = colliders[i]->Revision();

  for (RigidBody* b : bodies)
    if (BodyNeedsRebuild(*b)) BuildBody(*b);

  for (Collider* c : colliders) {
    auto& slot = Access::StaticSlot(*c);
    // A collider that now belongs to a body is part of that body's compound and must not also
    // stand as a static object.
    if (c->AttachedRigidBody()) {
      RemoveStatic(*c);
      continue;
    }
    // This also keeps a slot without a shape, so an unchanged collider is not tried again.
    if (slot && slot->revision == c->Revision()) continue;
    RemoveStatic(*c);
    slot = std::make_unique<StaticState>();
    slot->revision = c->Revision();
    slot->shape = BuildShape(c->Shape(), c->transform().LossyScale(), false);
    if (!slot->shape.shape) continue;  // waits for its mesh; no object in the world meanwhile
    slot->local = btTransform(btQuaternion::getIdentity(), slot->shape.offset);
    slot->object = std::make_unique<btCollisionObject>();
    slot->object->setCollisionShape(slot->shape.shape.get());
    slot->object->setFriction(c->friction);
    slot->object->setRestitution(c->restitution);
    slot->syncedPosition = c->transform().Position();
    slot->syncedRotation = c->transform().Rotation();
    slot->object->setWorldTransform(ToBt(slot->syncedPosition, slot->syncedRotation) * slot->local);
    slot->link = ObjectLink{nullptr, c, nullptr};
    slot->object->setUserPointer(&slot->link);
    // The mask leaves out the static group, so two static colliders never form a pair.
    world->addCollisionObject(slot->object.get(), btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  }

  // Joints come last because their constraints need the bodies built above. Broken joints stay
  // unbuilt.
  for (Joint* j : joints)
    if (!j->IsBroken() && !(Access::State(*j) && Access::State(*j)->constraint)) Access::EnsureBuilt(*j);
}

}  // namespace platform
