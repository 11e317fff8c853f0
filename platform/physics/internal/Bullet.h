#pragma once
// Private to platform/physics: the only header that pulls Bullet in. Game code never sees it.
#include <btBulletDynamicsCommon.h>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace platform::physics_internal {

// Bullet's maths is handedness-agnostic, so components map one to one.
inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vector3 p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace platform::physics_internal
