// Counts heap allocations of the whole program, for benchmarks that report
// allocations per iteration. Include it in exactly one translation unit.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace zubrell::bench {
inline std::atomic<long long> allocations{0};
// Heap bytes in use (as malloc sizes the blocks) and the most in use since
// the last resetPeak.
inline std::atomic<long long> liveBytes{0};
inline std::atomic<long long> peakBytes{0};
inline void resetPeak() { peakBytes.store(liveBytes.load(std::memory_order_relaxed), std::memory_order_relaxed); }

inline void countBytes(long long delta) {
  const long long live = liveBytes.load(std::memory_order_relaxed) + delta;
  liveBytes.store(live, std::memory_order_relaxed);
  if (live > peakBytes.load(std::memory_order_relaxed)) peakBytes.store(live, std::memory_order_relaxed);
}
}  // namespace zubrell::bench

// operator new is replaced below with malloc, so its delete is free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// The counts are raised with a plain load and store rather than a locked
// add: a locked instruction waits for every store before it to reach the
// cache, which in a parse that fills cold memory (a list of a hundred
// thousand headers) costs more than the allocation itself and would be
// measured as the parser's time. The benchmarks count allocations of one
// thread at a time.
void* operator new(std::size_t n) {
  auto& count = zubrell::bench::allocations;
  count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) {
    zubrell::bench::countBytes(static_cast<long long>(malloc_usable_size(p)));
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  if (p) zubrell::bench::countBytes(-static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
