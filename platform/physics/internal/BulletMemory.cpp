#include "platform/physics/internal/BulletMemory.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace platform::physics_internal {

namespace {

// Classes of 32 B · 2^k up to 1 MiB; larger blocks go straight to operator new. The header in
// front of each block records its class and keeps the block 16-byte aligned.
constexpr std::size_t kHeader = 16;
constexpr int kClasses = 16;
constexpr std::size_t kDirect = kClasses;  // header mark: not pooled

struct FreeBlock {
  FreeBlock* next;
};

struct Pools {
  std::mutex mutex;
  std::array<FreeBlock*, kClasses> free{};
};

Pools& ThePools() {
  static Pools* pools = new Pools;  // outlives every world, including those torn down at exit
  return *pools;
}

// Unused under the address sanitizer, which gives every block its own allocation.
[[maybe_unused]] int ClassOf(std::size_t size) {
  std::size_t capacity = 32;
  for (int c = 0; c < kClasses; ++c, capacity <<= 1)
    if (size <= capacity) return c;
  return -1;
}

void* Allocate(std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  // Under the address sanitizer every block is fresh, so it still sees Bullet's own misuse.
  auto* raw = static_cast<unsigned char*>(::operator new(size + kHeader));
  *reinterpret_cast<std::size_t*>(raw) = kDirect;
  return raw + kHeader;
#else
  const int c = ClassOf(size);
  if (c < 0) {
    auto* raw = static_cast<unsigned char*>(::operator new(size + kHeader));
    *reinterpret_cast<std::size_t*>(raw) = kDirect;
    return raw + kHeader;
  }
  Pools& p = ThePools();
  {
    std::lock_guard lock(p.mutex);
    if (FreeBlock* b = p.free[static_cast<std::size_t>(c)]) {
      p.free[static_cast<std::size_t>(c)] = b->next;
      return b;
    }
  }
  auto* raw = static_cast<unsigned char*>(::operator new((std::size_t{32} << c) + kHeader));
  *reinterpret_cast<std::size_t*>(raw) = static_cast<std::size_t>(c);
  return raw + kHeader;
#endif
}

void Free(void* block) {
  if (!block) return;
  auto* raw = static_cast<unsigned char*>(block) - kHeader;
  const std::size_t c = *reinterpret_cast<std::size_t*>(raw);
  if (c == kDirect) {
    ::operator delete(raw);
    return;
  }
  Pools& p = ThePools();
  std::lock_guard lock(p.mutex);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = p.free[c];
  p.free[c] = b;
}

}  // namespace

void InstallBulletMemory() {
  static std::once_flag once;
  std::call_once(once, [] { btAlignedAllocSetCustom(Allocate, Free); });
}

}  // namespace platform::physics_internal
