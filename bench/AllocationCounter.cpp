#include "bench/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<uint64_t> g_allocations{0};

constexpr int kDepth = 14;    // frames kept per stack
constexpr int kStacks = 256;  // distinct stacks kept
struct Stack {
    void* frames[kDepth];
    int depth;
    uint64_t count;
};
Stack g_stacks[kStacks];
int g_stackCount = 0;
bool g_sampling = false;
bool g_inSample = false;  // backtrace may allocate on its first call

void Sample() {
    if (!g_sampling || g_inSample) return;
    g_inSample = true;
    void* frames[kDepth];
    const int depth = backtrace(frames, kDepth);
    for (int i = 0; i < g_stackCount; ++i) {
        Stack& s = g_stacks[i];
        if (s.depth == depth &&
            std::memcmp(s.frames, frames, sizeof(void*) * static_cast<size_t>(depth)) == 0) {
            ++s.count;
            g_inSample = false;
            return;
        }
    }
    if (g_stackCount < kStacks) {
        Stack& s = g_stacks[g_stackCount++];
        std::memcpy(s.frames, frames, sizeof(frames));
        s.depth = depth;
        s.count = 1;
    }
    g_inSample = false;
}

void* Allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Sample();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

uint64_t Fennel::Bench::AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

void Fennel::Bench::StartAllocationSampling() {
    // The first backtrace loads the unwinder, which allocates: done outside the sampling.
    void* warm[2];
    backtrace(warm, 2);
    g_sampling = true;
}

void Fennel::Bench::StopAllocationSampling() {
    g_sampling = false;
}

void Fennel::Bench::PrintAllocationSamples() {
    for (int i = 0; i < g_stackCount; ++i) {
        const Stack& s = g_stacks[i];
        std::fprintf(stderr, "-- %llu allocations from:\n", static_cast<unsigned long long>(s.count));
        std::fflush(stderr);
        // Skips this file's own two frames.
        backtrace_symbols_fd(const_cast<void**>(s.frames) + 2, s.depth - 2, STDERR_FILENO);
    }
}

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
