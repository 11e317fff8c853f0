/*
 * Turns a set of posed, volumed shapes into one rigid body's mass frame: volumes give child
 * masses, masses give the centre, and child tensors summed about that centre are scaled, then
 * diagonalized into principal axes and moments.
 */
#include "platform/physics/internal/MassProperties.h"

#include <cmath>

namespace platform::physics_internal {

MassResult ComputeMass(const std::vector<MassChild>& children, float mass, Vector3 inertiaScale) {
  MassResult out{btTransform::getIdentity(), btVector3(1, 1, 1) * (0.4f * mass * 0.01f)};
  if (children.empty()) return out;

  double totalVolume = 0;
  for (const auto& c : children) totalVolume += c.shape->volume;
  std::vector<btScalar> masses;
  // Volumes 1 and 3 with mass 8 give 2 and 6.
  for (const auto& c : children)
    masses.push_back(totalVolume > 0 ? btScalar(mass * c.shape->volume / totalVolume)
                                     : btScalar(mass / static_cast<float>(children.size())));

  btVector3 com(0, 0, 0);
  for (size_t i = 0; i < children.size(); ++i) com += children[i].pivotToShape.getOrigin() * masses[i];
  com /= mass;

  // Tensor about the centre of mass in pivot axes: each child's own, turned, plus parallel axis.
  btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (size_t i = 0; i < children.size(); ++i) {
    btVector3 local;
    children[i].shape->shape->calculateLocalInertia(masses[i], local);
    const btMatrix3x3& r = children[i].pivotToShape.getBasis();
    // R · diag(local) · Rᵀ, since scaled() multiplies the columns.
    btMatrix3x3 own = r.scaled(local) * r.transpose();
    btVector3 d = children[i].pivotToShape.getOrigin() - com;
    btScalar dd = d.length2();
    // Mass 3 at d = (0, 2, 0) adds 12 to xx and zz, nothing to yy.
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) tensor[a][b] += own[a][b] + masses[i] * ((a == b ? dd : 0) - d[a] * d[b]);
  }
  // Square roots, so diagonal entry a is scaled by exactly |inertiaScale[a]| while the tensor
  // stays symmetric, as diagonalize needs.
  btVector3 s(std::sqrt(std::fabs(inertiaScale.x)), std::sqrt(std::fabs(inertiaScale.y)),
              std::sqrt(std::fabs(inertiaScale.z)));
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) tensor[a][b] *= s[a] * s[b];

  btMatrix3x3 axes;
  // Works in place: the moments can be read off the diagonal only afterwards, and axes turns
  // principal coordinates into pivot ones.
  tensor.diagonalize(axes, btScalar(0.00001), 20);
  out.comOffset = btTransform(axes, com);
  out.inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
  return out;
}

}  // namespace platform::physics_internal
