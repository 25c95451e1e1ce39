#pragma once
// Counts heap allocations of the whole program, so a benchmark can show that a
// path allocates nothing: the benchmark binary replaces every form of operator
// new and the C allocator's entry points (malloc, calloc, realloc and the
// aligned ones), which Bullet's and SQLite's allocators end in. Under
// AddressSanitizer, which owns malloc, only operator new is counted.
// While sampling is on, the call stack of each allocation is kept as well, to
// find where the allocations of a path come from.

#include <cstdint>

namespace Fennel::Bench {

uint64_t AllocationCount();

// Starts keeping the call stacks of allocations; stopping files them under
// `kind` (a literal), up to a fixed number of distinct stacks.
void StartAllocationSampling();
void StopAllocationSampling(const char* kind);
// Writes each distinct stack with its count to stderr, as module(+offset) lines
// (addr2line -C -f -e MODULE OFFSET names them).
void PrintAllocationSamples();

}  // namespace Fennel::Bench
