#pragma once
// Private to platform/physics: the Bullet objects behind the components.
#include <functional>
#include <memory>
#include <unordered_map>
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

// Queues one report for each side of a contact that just began; the points' normals point from b
// towards a and `relative` is a's velocity minus b's.
void QueueContactBegin(std::vector<PendingReport>& out, const ObjectLink& la, Collider* ca, const ObjectLink& lb,
                       Collider* cb, const std::vector<ContactPoint>& pointsForA, const btVector3& relative);

struct PairKey {
  const Collider* a;
  const Collider* b;
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const {
    return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
  }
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

  // Collider pairs whose contact has begun, with the last step they were seen touching.
  std::unordered_map<physics_internal::PairKey, long long, physics_internal::PairKeyHash> touching;
  std::vector<physics_internal::PendingReport> reports;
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
