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

void* operator new(std::size_t n) {
  zubrell::bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
