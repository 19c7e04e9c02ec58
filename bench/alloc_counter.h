#pragma once
// Counts every heap allocation of the benchmark program that includes this (once: it replaces
// the global allocation functions). With R20_TRAP_ALLOC=1 and `g_trap` set around the measured
// frames, the first allocation there stops the program for a debugger's backtrace.
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> g_allocs{0};
inline std::atomic<bool> g_trap{false};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (g_trap.load(std::memory_order_relaxed)) __builtin_trap();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
