#pragma once

namespace platform::physics_internal {

// Routes Bullet's heap through size-class free lists on top of the global operator new (so the
// benchmarks' allocation counters see Bullet too). Freed blocks are kept for reuse, never returned:
// once a world has met its largest contact set and solver pools, its steps allocate nothing.
// Takes effect once, before the first Bullet object; idempotent.
void InstallBulletMemory();

}  // namespace platform::physics_internal
