/*
 * Counts the cores in the calling thread's affinity mask on Linux, or asks the standard library
 * elsewhere and when that fails.
 */
#include "engine/platform/Cores.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace Engine {

int UsableCores() {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
#endif
    // Zero means the count is unknown.
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace Engine
