#pragma once
// Private to platform/physics: the Bullet objects behind the components.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/Bullet.h"

namespace platform {
class Collider;
class Joint;
class RigidBody;
}  // namespace platform

namespace platform::physics_internal {

// A shape with whatever it borrows from (a triangle mesh keeps its vertex arrays).
struct OwnedShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> triangles;
  float volume = 0;            // m³, for the mass split
  btVector3 offset{0, 0, 0};  // the shape frame's origin in the collider object's (scaled) local space
};

// What a Bullet collision object's user pointer leads to.
struct ObjectLink {
  RigidBody* body = nullptr;       // dynamic/kinematic body, or nullptr for a static collider
  Collider* staticCollider = nullptr;
  const std::vector<Collider*>* children = nullptr;  // a body's colliders by compound child index
  Collider* ColliderAt(int childIndex) const;
};

struct BodyState {
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> empty;  // stands in while the body has no collider
  std::vector<OwnedShape> shapes;
  std::vector<Collider*> colliders;        // by compound child index
  std::vector<uint32_t> colliderRevisions;
  ObjectLink link;
  btTransform comOffset = btTransform::getIdentity();  // pivot → centre-of-mass frame
  float builtMass = 0;
  bool builtKinematic = false;
  bool inWorld = false;
  // The transform's world pose as written back (or read) at the last sync; a differing pose means
  // code moved the object.
  Vector3 syncedPosition{};
  Quaternion syncedRotation{};
  bool synced = false;
  btVector3 force{0, 0, 0}, torque{0, 0, 0};  // accumulated until the next Simulate
  btVector3 preSolveLinear{0, 0, 0}, preSolveAngular{0, 0, 0};
  btTransform previous = btTransform::getIdentity();  // centre-of-mass frame before the step
  int depth = 0;  // object depth in the hierarchy, for parent-first write-back

  btTransform PivotToWorld() const { return body->getWorldTransform() * comOffset.inverse(); }
  btVector3 PreSolveVelocityAt(const btVector3& worldPoint) const {
    return preSolveLinear + preSolveAngular.cross(worldPoint - previous.getOrigin());
  }
};

struct StaticState {
  std::unique_ptr<btCollisionObject> object;
  OwnedShape shape;
  ObjectLink link;
  btTransform local = btTransform::getIdentity();  // object pivot → shape (the centre)
  uint32_t revision = 0;
  Vector3 syncedPosition{};
  Quaternion syncedRotation{};
};

struct JointState {
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  RigidBody* self = nullptr;
  RigidBody* other = nullptr;  // nullptr: the world
  const btContactSolverInfo* solverInfo = nullptr;  // the world's solver settings
  // Joint frames in each side's pivot space (the world's frame for the world side); Bullet wants
  // them in the centre-of-mass frames, which change when a body is rebuilt.
  btTransform frameOnOther = btTransform::getIdentity();
  btTransform frameOnSelf = btTransform::getIdentity();
  bool inWorld = false;
  // The frames as Bullet wants them, in the centre-of-mass frames (A: other side, B: this side).
  btTransform FrameA() const;
  btTransform FrameB() const;
  btRigidBody& BodyA() const;
  btRigidBody& BodyB() const;
  void UpdateFrames() { constraint->setFrames(FrameA(), FrameB()); }
};

// The dynamics world, with a hook just before the solver runs: contacts found by this step's
// collision detection are there, and the bodies still carry their pre-solve velocities.
class ReportingWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  std::function<void()> beforeSolve;
  void solveConstraints(btContactSolverInfo& info) override {
    if (beforeSolve) beforeSolve();
    btDiscreteDynamicsWorld::solveConstraints(info);
  }
};

// A pending report for one receiving side.
struct PendingReport {
  RigidBody* receiverBody = nullptr;     // the body whose object gets it, or
  Collider* receiverCollider = nullptr;  // the static collider whose object gets it
  Collision collision;
};

// Pending reports in slots kept from step to step, so queuing them allocates only beyond the most
// ever pending at once.
class ReportQueue {
 public:
  PendingReport& Add() {
    if (size_ == slots_.size()) slots_.emplace_back();
    PendingReport& r = slots_[size_++];
    r.collision.contacts.clear();
    return r;
  }
  void Reserve(size_t n) {
    while (slots_.size() < n) slots_.emplace_back().collision.contacts.reserve(4);
  }
  size_t size() const { return size_; }
  const PendingReport& operator[](size_t i) const { return slots_[i]; }
  // Empties the queue, letting go of what the reports referred to.
  void clear() {
    for (size_t i = 0; i < size_; ++i) {
      slots_[i].collision.rigidBody = nullptr;
      slots_[i].collision.collider = nullptr;
      slots_[i].collision.thisCollider = nullptr;
    }
    size_ = 0;
  }

 private:
  std::vector<PendingReport> slots_;
  size_t size_ = 0;
};

// Queues one report for each side of a contact that just began; the points' normals point from b
// towards a and `relative` is a's velocity minus b's.
void QueueContactBegin(ReportQueue& out, const ObjectLink& la, Collider* ca, const ObjectLink& lb, Collider* cb,
                       const std::vector<ContactPoint>& pointsForA, const btVector3& relative);

// One ray hit of a swept body: what it crossed, where, and how far along the sweep (0..1).
struct SweepHit {
  const btCollisionObject* object;
  int childIndex;
  btScalar fraction;
  btVector3 point;
  btVector3 normal;
};

struct PairKey {
  const Collider* a;
  const Collider* b;
  bool operator==(const PairKey&) const = default;
};
// A collider pair in contact, with the last step it was seen touching.
struct TouchingPair {
  PairKey key;
  long long lastStep;
};

}  // namespace platform::physics_internal

namespace platform {

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  PhysicsWorld& owner;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<physics_internal::ReportingWorld> world;

  // Registration order is the build and step order: it keeps runs deterministic.
  std::vector<RigidBody*> bodies;
  std::vector<Collider*> colliders;
  std::vector<uint32_t> colliderSeen;  // each collider's revision at the last refresh
  std::vector<Joint*> joints;
  bool topologyDirty = true;

  // Collider pairs whose contact has begun (a few dozen: a flat list beats a hash map's nodes).
  std::vector<physics_internal::TouchingPair> touching;
  long long* LastTouch(const physics_internal::PairKey& key) {
    for (auto& t : touching)
      if (t.key == key) return &t.lastStep;
    return nullptr;
  }
  physics_internal::ReportQueue reports, delivering;
  // Scratch of the sweep and the contact scan, kept between steps.
  std::vector<physics_internal::SweepHit> rayHits;
  std::vector<const btCollisionObject*> sweepCandidates;
  std::vector<std::pair<Collider*, physics_internal::SweepHit>> firstHits;
  std::vector<ContactPoint> scanPoints;
  // Reused every Simulate: the parent-first write-back order.
  struct WriteBack {
    int depth;
    size_t index;
    RigidBody* body;
  };
  std::vector<WriteBack> writeBack;
  long long stepIndex = 0;
  float stepDt = 0;
  bool simulating = false;

  void Register(RigidBody& b);
  void Unregister(RigidBody& b);
  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(Joint& j);
  void Unregister(Joint& j);

  // Builds or rebuilds a body from its current colliders; the body stays where its transform is.
  void BuildBody(RigidBody& b);
  void RemoveBody(RigidBody& b);
  void RemoveStatic(Collider& c);
  void RefreshTopology();
  void ScanContacts();
  void SweepBodies();
  void Deliver();
  // Drops the constraints of joints that use this body (they rebuild later).
  void DetachJointsOf(const RigidBody& b);
  void RefreshJointFramesOf(const RigidBody& b);
};

}  // namespace platform
