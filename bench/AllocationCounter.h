#pragma once
// Counts heap allocations of the whole program (the benchmark binary replaces
// the global operator new), so a benchmark can show that a path allocates nothing.

#include <cstdint>

namespace Fennel::Bench {

uint64_t AllocationCount();

}  // namespace Fennel::Bench
