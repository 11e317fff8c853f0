// Replaces the global allocation functions of a benchmark binary to count heap allocations.
// Kept in a file of its own so the compiler never sees a malloc'd block freed through delete.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

namespace {
std::atomic<long long> g_allocations{0};
thread_local long long t_allocations = 0;
thread_local int t_traceLeft = 0;
// backtrace() may allocate itself (its first call loads the unwinder): no stacks from inside it.
thread_local bool t_tracing = false;

void Count() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_allocations;
  if (t_traceLeft <= 0 || t_tracing) return;
  --t_traceLeft;
  t_tracing = true;
  void* frames[48];
  const int n = backtrace(frames, 48);
  static const char kHeader[] = "--- allocation\n";
  (void)!write(STDERR_FILENO, kHeader, sizeof kHeader - 1);
  backtrace_symbols_fd(frames + 2, n - 2, STDERR_FILENO);  // from the caller of operator new
  t_tracing = false;
}
}  // namespace

long long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
long long ThreadAllocationCount() { return t_allocations; }

int TraceAllocations(int count) {
  if (count > 0) {
    void* warm[1];
    t_tracing = true;
    backtrace(warm, 1);
    t_tracing = false;
  }
  return std::exchange(t_traceLeft, count);
}

int AllocationTraceRequest(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::atoi(value) : 0;
}

void* operator new(std::size_t size) {
  Count();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  Count();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
