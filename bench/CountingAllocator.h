#pragma once
// Counts heap allocations of a benchmark program: include it in exactly one source file of the
// program (it replaces the global allocation functions) and read allocationCount around the
// measured loop.
#include <atomic>
#include <cstdlib>
#include <new>

namespace nv1::bench {
inline std::atomic<long long> allocationCount{0};
}  // namespace nv1::bench

// malloc and free pair them up, which g++ cannot see through the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  nv1::bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
