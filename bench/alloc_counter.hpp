// Counts heap allocations of the whole program, for benchmarks that report
// allocations per iteration. Include it in exactly one translation unit.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace zubrell::bench {
inline std::atomic<long long> allocations{0};
}

// operator new is replaced below with malloc, so its delete is free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// The count is raised with a plain load and store rather than a locked
// add: a locked instruction waits for every store before it to reach the
// cache, which in a parse that fills cold memory (a list of a hundred
// thousand headers) costs more than the allocation itself and would be
// measured as the parser's time. The benchmarks count allocations of one
// thread at a time.
void* operator new(std::size_t n) {
  auto& count = zubrell::bench::allocations;
  count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
