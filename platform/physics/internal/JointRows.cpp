#include "platform/physics/internal/JointRows.h"

#include <cstring>

namespace platform::physics_internal {
namespace {

// The joint's own state that Bullet keeps protected: read through member pointers taken in a
// derived class's scope (never instantiated).
struct SixDofAccess : btGeneric6DofSpring2Constraint {
  SixDofAccess() = delete;
  static int Flags(const btGeneric6DofSpring2Constraint& c) { return c.*(&SixDofAccess::m_flags); }
  static bool HasStaticBody(const btGeneric6DofSpring2Constraint& c) { return c.*(&SixDofAccess::m_hasStaticBody); }
  static btScalar FactA(const btGeneric6DofSpring2Constraint& c) { return c.*(&SixDofAccess::m_factA); }
  static btScalar FactB(const btGeneric6DofSpring2Constraint& c) { return c.*(&SixDofAccess::m_factB); }
  static btScalar MotorFactor(btGeneric6DofSpring2Constraint& c, btScalar pos, btScalar low, btScalar high, btScalar vel,
                              btScalar timeFact) {
    return (c.*(&SixDofAccess::getMotorFactor))(pos, low, high, vel, timeFact);
  }
};

// One body as the rows see it: what Bullet's convertJoint reads from it for every row.
struct Side {
  const btRigidBody* body;
  const btMatrix3x3* invInertia;
  btScalar invMass;
  btVector3 angularFactor;
  bool unitFactor;      // angular factor (1, 1, 1): (I⁻¹ · a) · factor is I⁻¹ · a, bit for bit
  btVector3 linear;     // velocity + this step's external force impulse (zero for the fixed body)
  btVector3 angular;    // spin + this step's external torque impulse

  Side(const btRigidBody& rb, const btSolverBody& solverBody)
      : body(&rb),
        invInertia(&rb.getInvInertiaTensorWorld()),
        invMass(rb.getInvMass()),
        angularFactor(rb.getAngularFactor()),
        unitFactor(angularFactor.x() == 1 && angularFactor.y() == 1 && angularFactor.z() == 1) {
    const btVector3 force = solverBody.m_originalBody ? solverBody.m_externalForceImpulse : btVector3(0, 0, 0);
    const btVector3 torque = solverBody.m_originalBody ? solverBody.m_externalTorqueImpulse : btVector3(0, 0, 0);
    linear = rb.getLinearVelocity() + force;
    angular = rb.getAngularVelocity() + torque;
  }
};

struct Writer {
  btGeneric6DofSpring2Constraint& joint;
  btSolverConstraint* rows;
  Side a, b;
  btScalar fps;
  btScalar erp;
  btScalar damping;
  btScalar breaking;
  const btTransform& transA;  // the bodies' centre-of-mass transforms
  const btTransform& transB;
  int count = 0;

  // Bullet's last step of convertJoint for one row; iA = I⁻¹_A · relpos1CrossNormal and
  // iB = I⁻¹_B · relpos2CrossNormal, given by the caller. An angular row has no linear part
  // (contact normals +0): its linear terms add ±0 to the Jacobian's diagonal and to the relative
  // velocity, which changes a sum only when the sum itself is zero — and a zero diagonal gives
  // the row no inverse either way, a zero velocity error is +0 either way (0 − ±0) — so they are
  // left out (kLinear false) with the very same row coming out.
  template <bool kLinear>
  void Finish(btSolverConstraint& row, const btVector3& iA, const btVector3& iB) const {
    if (row.m_upperLimit >= breaking) row.m_upperLimit = breaking;
    if (row.m_lowerLimit <= -breaking) row.m_lowerLimit = -breaking;
    row.m_originalContactPoint = &joint;
    row.m_angularComponentA = a.unitFactor ? iA : *a.invInertia * row.m_relpos1CrossNormal * a.angularFactor;
    row.m_angularComponentB = b.unitFactor ? iB : *b.invInertia * row.m_relpos2CrossNormal * b.angularFactor;
    btScalar sum, vel1Dotn, vel2Dotn;
    if constexpr (kLinear) {
      const btVector3 iMJlA = row.m_contactNormal1 * a.invMass;
      const btVector3 iMJlB = row.m_contactNormal2 * b.invMass;
      sum = iMJlA.dot(row.m_contactNormal1);
      sum += iA.dot(row.m_relpos1CrossNormal);
      sum += iMJlB.dot(row.m_contactNormal2);
      sum += iB.dot(row.m_relpos2CrossNormal);
      vel1Dotn = row.m_contactNormal1.dot(a.linear) + row.m_relpos1CrossNormal.dot(a.angular);
      vel2Dotn = row.m_contactNormal2.dot(b.linear) + row.m_relpos2CrossNormal.dot(b.angular);
    } else {
      sum = iA.dot(row.m_relpos1CrossNormal);
      sum += iB.dot(row.m_relpos2CrossNormal);
      vel1Dotn = row.m_relpos1CrossNormal.dot(a.angular);
      vel2Dotn = row.m_relpos2CrossNormal.dot(b.angular);
    }
    const btScalar fsum = btFabs(sum);
    const btScalar sorRelaxation = 1.f;
    row.m_jacDiagABInv = fsum > SIMD_EPSILON ? sorRelaxation / sum : 0.f;
    const btScalar relVel = vel1Dotn + vel2Dotn;
    const btScalar restitution = 0.f;
    const btScalar positionalError = row.m_rhs;
    const btScalar velocityError = restitution - relVel * damping;
    const btScalar penetrationImpulse = positionalError * row.m_jacDiagABInv;
    const btScalar velocityImpulse = velocityError * row.m_jacDiagABInv;
    row.m_rhs = penetrationImpulse + velocityImpulse;
    row.m_appliedImpulse = 0.f;
  }

  // The next row, with an angular Jacobian along `axis` (no linear part).
  btSolverConstraint& AngularRow(const btVector3& axis) {
    btSolverConstraint& row = rows[count++];
    row.m_relpos1CrossNormal.setValue(axis[0], axis[1], axis[2]);
    row.m_relpos2CrossNormal.setValue(-axis[0], -axis[1], -axis[2]);
    return row;
  }

  // Bullet's get_limit_motor_info2 for a rotational axis (its rows in its order), each row
  // finished at once.
  void Angular(btRotationalLimitMotor2& m, const btVector3& axis) {
    const int first = count;
    // The axis's inertia products, shared by all its rows (and the spring's effective mass): every
    // row of the axis has the same angular Jacobian, +axis on A and −axis on B.
    const btVector3 iA = *a.invInertia * btVector3(axis[0], axis[1], axis[2]);
    const btVector3 iB = *b.invInertia * btVector3(-axis[0], -axis[1], -axis[2]);
    const btVector3& angVelA = a.body->getAngularVelocity();
    const btVector3& angVelB = b.body->getAngularVelocity();
    if (m.m_currentLimit == 4) {
      const btScalar vel = angVelA.dot(axis) - angVelB.dot(axis);
      btSolverConstraint& lo = AngularRow(axis);
      lo.m_rhs = fps * m.m_stopERP * m.m_currentLimitError * btScalar(-1);
      if (lo.m_rhs - vel * m.m_stopERP > 0) {
        const btScalar bounce = -m.m_bounce * vel;
        if (bounce > lo.m_rhs) lo.m_rhs = bounce;
      }
      lo.m_lowerLimit = 0;
      lo.m_upperLimit = SIMD_INFINITY;
      lo.m_cfm = m.m_stopCFM;
      btSolverConstraint& hi = AngularRow(axis);
      hi.m_rhs = fps * m.m_stopERP * m.m_currentLimitErrorHi * btScalar(-1);
      if (hi.m_rhs - vel * m.m_stopERP < 0) {
        const btScalar bounce = -m.m_bounce * vel;
        if (bounce < hi.m_rhs) hi.m_rhs = bounce;
      }
      hi.m_lowerLimit = -SIMD_INFINITY;
      hi.m_upperLimit = 0;
      hi.m_cfm = m.m_stopCFM;
    } else if (m.m_currentLimit == 3) {
      btSolverConstraint& row = AngularRow(axis);
      row.m_rhs = fps * m.m_stopERP * m.m_currentLimitError * btScalar(-1);
      row.m_lowerLimit = -SIMD_INFINITY;
      row.m_upperLimit = SIMD_INFINITY;
      row.m_cfm = m.m_stopCFM;
    }
    if (m.m_enableMotor && !m.m_servoMotor) {
      btSolverConstraint& row = AngularRow(axis);
      const btScalar tagVel = m.m_targetVelocity;
      const btScalar motFact = SixDofAccess::MotorFactor(joint, m.m_currentPosition, m.m_loLimit, m.m_hiLimit, tagVel,
                                                           fps * m.m_motorERP);
      row.m_rhs = motFact * m.m_targetVelocity;
      row.m_lowerLimit = -m.m_maxMotorForce / fps;
      row.m_upperLimit = m.m_maxMotorForce / fps;
      row.m_cfm = m.m_motorCFM;
    }
    if (m.m_enableMotor && m.m_servoMotor) {
      btScalar error = m.m_currentPosition - m.m_servoTarget;
      btScalar target = m.m_servoTarget;
      if (error > SIMD_PI) {
        error -= SIMD_2_PI;
        target += SIMD_2_PI;
      }
      if (error < -SIMD_PI) {
        error += SIMD_2_PI;
        target -= SIMD_2_PI;
      }
      btSolverConstraint& row = AngularRow(axis);
      const btScalar targetVelocity = error < 0 ? -m.m_targetVelocity : m.m_targetVelocity;
      const btScalar tagVel = -targetVelocity;
      btScalar motFact;
      if (error != 0) {
        btScalar low, high;
        if (m.m_loLimit > m.m_hiLimit) {
          low = error > 0 ? target : -SIMD_INFINITY;
          high = error < 0 ? target : SIMD_INFINITY;
        } else {
          low = error > 0 && target > m.m_loLimit ? target : m.m_loLimit;
          high = error < 0 && target < m.m_hiLimit ? target : m.m_hiLimit;
        }
        motFact = SixDofAccess::MotorFactor(joint, m.m_currentPosition, low, high, tagVel, fps * m.m_motorERP);
      } else {
        motFact = 0;
      }
      row.m_rhs = motFact * targetVelocity * btScalar(-1);
      row.m_lowerLimit = -m.m_maxMotorForce / fps;
      row.m_upperLimit = m.m_maxMotorForce / fps;
      row.m_cfm = m.m_motorCFM;
    }
    if (m.m_enableSpring) {
      const btScalar error = m.m_currentPosition - m.m_equilibriumPoint;
      btSolverConstraint& row = AngularRow(axis);
      const btScalar dt = BT_ONE / fps;
      btScalar kd = m.m_springDamping;
      btScalar ks = m.m_springStiffness;
      const btScalar vel = angVelA.dot(axis) - angVelB.dot(axis);
      const btScalar cfm = BT_ZERO;
      const btRigidBody& rbA = *a.body;
      const btRigidBody& rbB = *b.body;
      btScalar mA = BT_ONE / rbA.getInvMass();
      btScalar mB = BT_ONE / rbB.getInvMass();
      const btScalar rrA = (joint.getCalculatedTransformA().getOrigin() - transA.getOrigin()).length2();
      const btScalar rrB = (joint.getCalculatedTransformB().getOrigin() - transB.getOrigin()).length2();
      // |I⁻¹ · axis|: Bullet's product for B is on +axis, iB on −axis; only its length is used,
      // and negating a product's inputs flips the signs of its components, nothing else.
      if (rbA.getInvMass()) mA = mA * rrA + 1 / iA.length();
      if (rbB.getInvMass()) mB = mB * rrB + 1 / iB.length();
      btScalar mass;
      if (rbA.getInvMass() == 0) {
        mass = mB;
      } else if (rbB.getInvMass() == 0) {
        mass = mA;
      } else {
        mass = mA * mB / (mA + mB);
      }
      const btScalar angularFreq = btSqrt(ks / mass);
      if (m.m_springStiffnessLimited && 0.25 < angularFreq * dt) ks = BT_ONE / dt / dt / btScalar(16.0) * mass;
      if (m.m_springDampingLimited && kd * dt > mass) kd = mass / dt;
      const btScalar fs = ks * error * dt;
      const btScalar fd = -kd * (vel)*btScalar(-1) * dt;
      const btScalar f = (fs + fd);
      row.m_rhs = vel + f / mass * btScalar(-1);
      const btScalar minf = f < fd ? f : fd;
      const btScalar maxf = f < fd ? fd : f;
      row.m_lowerLimit = -maxf > 0 ? 0 : -maxf;
      row.m_upperLimit = -minf < 0 ? 0 : -minf;
      row.m_cfm = cfm;
    }
    for (int r = first; r < count; ++r) Finish<false>(rows[r], iA, iB);
  }

  // A locked linear axis (Bullet's limit row 3 through calculateJacobi), finished at once.
  // relA, relB: from each body's centre of mass to its joint frame, in world axes.
  void Linear(int i, const btVector3& relA, const btVector3& relB, int rotAllowed) {
    const btTranslationalLimitMotor2& lin = *joint.getTranslationalLimitMotor();
    const btVector3 axis = joint.getCalculatedTransformA().getBasis().getColumn(i);
    const btScalar stopCFM = rows[0].m_cfm;  // Bullet's info->cfm[0] as it stands by now
    const btScalar stopERP = erp;
    btSolverConstraint& row = rows[count++];
    row.m_contactNormal1.setValue(axis[0], axis[1], axis[2]);
    row.m_contactNormal2.setValue(-axis[0], -axis[1], -axis[2]);
    btVector3 tmpA = relA.cross(axis);
    btVector3 tmpB = relB.cross(axis);
    if (SixDofAccess::HasStaticBody(joint) && (!rotAllowed)) {
      tmpA *= SixDofAccess::FactA(joint);
      tmpB *= SixDofAccess::FactB(joint);
    }
    row.m_relpos1CrossNormal.setValue(tmpA[0], tmpA[1], tmpA[2]);
    row.m_relpos2CrossNormal.setValue(-tmpB[0], -tmpB[1], -tmpB[2]);
    row.m_rhs = fps * stopERP * lin.m_currentLimitError[i] * btScalar(1);
    row.m_lowerLimit = -SIMD_INFINITY;
    row.m_upperLimit = SIMD_INFINITY;
    row.m_cfm = stopCFM;
    Finish<true>(row, *a.invInertia * row.m_relpos1CrossNormal, *b.invInertia * row.m_relpos2CrossNormal);
  }
};

// Bullet's test for a linear axis's "rotations about the other axes allowed" (only used with a
// static body): an angular axis counts as violated when it is at or past a limit.
bool Violated(const btRotationalLimitMotor2& m) {
  const btScalar threshold = btScalar(1.0e-3);
  return m.m_currentLimit == 1 || m.m_currentLimit == 2 ||
         (m.m_currentLimit == 3 && (m.m_currentLimitError < -threshold || m.m_currentLimitError > threshold)) ||
         (m.m_currentLimit == 4 && (m.m_currentLimitError < -threshold || m.m_currentLimitErrorHi > threshold));
}

}  // namespace

bool WritesJointRowsDirectly(btTypedConstraint& constraint) {
  if (constraint.getConstraintType() != D6_SPRING_2_CONSTRAINT_TYPE) return false;
  auto& joint = static_cast<btGeneric6DofSpring2Constraint&>(constraint);
  if (joint.getRotationOrder() != RO_XYZ || SixDofAccess::Flags(joint) != 0) return false;
  const btTranslationalLimitMotor2& lin = *joint.getTranslationalLimitMotor();
  for (int i = 0; i < 3; ++i)
    if (lin.m_currentLimit[i] != 3 || lin.m_enableMotor[i] || lin.m_enableSpring[i]) return false;
  return true;
}

void WriteJointRows(btGeneric6DofSpring2Constraint& joint, const btTypedConstraint::btConstraintInfo1& info1,
                    btSolverConstraint* rows, int idA, int idB, const btSolverBody& bodyA, const btSolverBody& bodyB,
                    int iterations, const btContactSolverInfo& info) {
  for (int j = 0; j < info1.m_numConstraintRows; j++) {
    std::memset(static_cast<void*>(&rows[j]), 0, sizeof(btSolverConstraint));
    rows[j].m_lowerLimit = -SIMD_INFINITY;
    rows[j].m_upperLimit = SIMD_INFINITY;
    rows[j].m_appliedImpulse = 0.f;
    rows[j].m_appliedPushImpulse = 0.f;
    rows[j].m_solverBodyIdA = idA;
    rows[j].m_solverBodyIdB = idB;
    rows[j].m_overrideNumSolverIterations = iterations;
  }
  if (info1.m_numConstraintRows == 0) return;
  rows[0].m_cfm = info.m_globalCfm;

  const btRigidBody& rbA = joint.getRigidBodyA();
  const btRigidBody& rbB = joint.getRigidBodyB();
  Writer w{joint,
           rows,
           Side(rbA, bodyA),
           Side(rbB, bodyB),
           1.f / info.m_timeStep,
           info.m_erp,
           info.m_damping,
           joint.getBreakingImpulseThreshold(),
           rbA.getCenterOfMassTransform(),
           rbB.getCenterOfMassTransform()};

  // Angular axes first (Bullet: "for stability better to solve angular limits first"), x, y, z.
  for (int i = 0; i < 3; ++i) {
    btRotationalLimitMotor2& m = *joint.getRotationalLimitMotor(i);
    if (!(m.m_currentLimit || m.m_enableMotor || m.m_enableSpring)) continue;
    // Bullet writes the joint's defaults into the axis before its rows, and keeps them there.
    m.m_stopCFM = rows[0].m_cfm;
    m.m_stopERP = w.erp;
    m.m_motorCFM = rows[0].m_cfm;
    m.m_motorERP = w.erp;
    w.Angular(m, joint.getAxis(i));
  }

  const btVector3 relB = joint.getCalculatedTransformB().getOrigin() - w.transB.getOrigin();
  const btVector3 relA = joint.getCalculatedTransformA().getOrigin() - w.transA.getOrigin();
  for (int i = 0; i < 3; ++i) {
    int rotAllowed = 1;
    if (SixDofAccess::HasStaticBody(joint) && Violated(*joint.getRotationalLimitMotor((i + 1) % 3)) &&
        Violated(*joint.getRotationalLimitMotor((i + 2) % 3)))
      rotAllowed = 0;
    w.Linear(i, relA, relB, rotAllowed);
  }
  btAssert(w.count == info1.m_numConstraintRows);
}

}  // namespace platform::physics_internal
