/*
 * Gives every row a wave number in one forward pass, then groups the row indices by wave with a
 * counting sort. The three vectors are scratch that keeps its capacity from call to call.
 */
#include "platform/physics/internal/RowOrder.h"

#include <algorithm>

namespace platform::physics_internal {

RowOrder::RowOrder() {
  // Room for a duel's worth of rows and bodies, so steps do not grow these.
  wave_.reserve(1024);
  lastWave_.reserve(128);
  waveStart_.reserve(1025);
}

void RowOrder::Interleave(const btAlignedObjectArray<btSolverConstraint>& rows,
                          const btAlignedObjectArray<btSolverBody>& bodies, btAlignedObjectArray<int>& order) {
  const int count = std::min(rows.size(), order.size());
  wave_.resize(static_cast<size_t>(count));
  lastWave_.assign(static_cast<size_t>(bodies.size()), -1);
  int waves = 0;
  for (int i = 0; i < count; ++i) {
    const int a = rows[i].m_solverBodyIdA, b = rows[i].m_solverBodyIdB;
    const bool movesA = bodies[a].m_originalBody != nullptr, movesB = bodies[b].m_originalBody != nullptr;
    // Rows on moving bodies (1,2), (3,4) and (2,3) get waves 0, 0 and 1: the third finds wave 0 on
    // both its bodies and goes one past it.
    const int w = std::max(movesA ? lastWave_[static_cast<size_t>(a)] : -1, movesB ? lastWave_[static_cast<size_t>(b)] : -1) + 1;
    wave_[static_cast<size_t>(i)] = w;
    if (movesA) lastWave_[static_cast<size_t>(a)] = w;
    if (movesB) lastWave_[static_cast<size_t>(b)] = w;
    waves = std::max(waves, w + 1);
  }
  // A counting sort by wave, stable, so a wave keeps Bullet's order.
  waveStart_.assign(static_cast<size_t>(waves) + 1, 0);
  for (int i = 0; i < count; ++i) ++waveStart_[static_cast<size_t>(wave_[static_cast<size_t>(i)]) + 1];
  for (int w = 0; w < waves; ++w) waveStart_[static_cast<size_t>(w) + 1] += waveStart_[static_cast<size_t>(w)];
  // For waves 0, 0, 1 the starts are 0, 2, 3. Each placed row moves its wave's start on by one
  // slot.
  for (int i = 0; i < count; ++i) order[waveStart_[static_cast<size_t>(wave_[static_cast<size_t>(i)])]++] = i;
}

}  // namespace platform::physics_internal
