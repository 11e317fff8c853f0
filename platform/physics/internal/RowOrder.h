#pragma once
// Private to platform/physics: the order the solver visits its rows in within an iteration.
#include <vector>

#include "platform/physics/internal/Bullet.h"

namespace platform::physics_internal {

// A sequential-impulse row reads and writes only its two bodies' velocity changes, so a row must
// wait for the last row before it on either body, and for nothing else: two rows on four different
// bodies give the very same bits in either order. Bullet visits a joint's rows one after another,
// each waiting on the one before, so the processor works on one row at a time. This order puts the
// rows in waves (a row's wave is one past the latest wave on either of its bodies, so rows of a
// wave share no body) and visits the waves in turn: rows of different joints, limbs or fighters
// then follow one another and run side by side, and every body still sees its rows in Bullet's
// order. A body the solver never moves (the world's fixed body) orders nothing.
class RowOrder {
 public:
  RowOrder();

  // Writes into order[0..n) the rows 0..n-1 wave by wave, each wave in Bullet's order; n is the
  // number of rows (at most order's size: Bullet may keep more slots than rows).
  void Interleave(const btAlignedObjectArray<btSolverConstraint>& rows, const btAlignedObjectArray<btSolverBody>& bodies,
                  btAlignedObjectArray<int>& order);

 private:
  std::vector<int> wave_;      // per row
  std::vector<int> lastWave_;  // per solver body: the wave of its latest row so far, -1 before any
  std::vector<int> waveStart_; // per wave: where its rows begin in the order
};

}  // namespace platform::physics_internal
