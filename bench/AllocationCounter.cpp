/*
 * Puts a counter in front of the heap: the replaced C functions and C++ operators add to one
 * atomic total and pass the request on to glibc or the sanitizer's malloc. While sampling is on,
 * Count also stages the caller's stack in a fixed array. Stopping merges the staged stacks by kind
 * and frames into a second fixed array, which printing reads, so the calls go start, measured
 * code, stop, print.
 */
#include "bench/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<uint64_t> g_allocations{0};

constexpr int kDepth = 14;     // frames kept per stack
constexpr int kStacks = 256;   // distinct stacks kept
constexpr int kStaged = 4096;  // stacks kept while sampling, before they are sorted by kind
struct Stack {
    void* frames[kDepth];
    int depth;
    uint64_t count;
    const char* kind;
};
Stack g_stacks[kStacks];
int g_stackCount = 0;
Stack g_staged[kStaged];
int g_stagedCount = 0;
bool g_sampling = false;
bool g_inSample = false;  // backtrace may allocate on its first call

void Sample() {
    // Once the staging array is full, further stacks are dropped while the total goes on rising,
    // so the printed counts can add up to less than AllocationCount.
    if (!g_sampling || g_inSample || g_stagedCount == kStaged) return;
    // Set before backtrace: an allocation inside it comes back here through malloc, and would
    // recurse without the flag.
    g_inSample = true;
    Stack& s = g_staged[g_stagedCount++];
    s.depth = backtrace(s.frames, kDepth);
    s.count = 1;
    g_inSample = false;
}

// Files one staged stack: a match raises its count, anything else takes a new slot while there is
// room. The same stack staged three times under one kind ends as one entry with count 3, 1 from
// the first copy and 1 from each later one.
void Keep(const Stack& staged, const char* kind) {
    for (int i = 0; i < g_stackCount; ++i) {
        Stack& s = g_stacks[i];
        // Only the first depth frames are compared, as backtrace leaves the rest unwritten.
        if (s.depth == staged.depth && std::strcmp(s.kind, kind) == 0 &&
            std::memcmp(s.frames, staged.frames, sizeof(void*) * static_cast<size_t>(s.depth)) == 0) {
            ++s.count;
            return;
        }
    }
    if (g_stackCount < kStacks) {
        g_stacks[g_stackCount] = staged;
        // The pointer is kept, not the text, so it must stay valid until printing.
        g_stacks[g_stackCount++].kind = kind;
    }
}

void Count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Sample();
}

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
// The C allocator's entry points, counted and handed to glibc's own: Bullet's
// default allocator, SQLite and the C++ operators all come through here.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    Count();
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    // memalign does the counting; another Count here would count the call twice.
    return memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    void* p = memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) {
    __libc_free(p);
}
}
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns malloc: only the C++ operators are counted there.
void* Allocate(std::size_t size) {
    Count();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
#else
void* Allocate(std::size_t size) {
    // malloc may answer a zero size with null, which would look like exhaustion here, so one byte
    // is asked for. The call is counted inside malloc.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
#endif

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    const size_t a = std::max(static_cast<size_t>(alignment), sizeof(void*));
#if defined(__SANITIZE_ADDRESS__)
    Count();
#endif
    // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64
    // become 163 / 64 * 64 = 128.
    if (void* p = aligned_alloc(a, (size + a - 1) / a * a)) return p;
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

void Fennel::Bench::StopAllocationSampling(const char* kind) {
    g_sampling = false;
    for (int i = 0; i < g_stagedCount; ++i)
        Keep(g_staged[i], kind);
    // Empties only the staging array; filed stacks stay, so several kinds can be printed together.
    g_stagedCount = 0;
}

void Fennel::Bench::PrintAllocationSamples() {
    for (int i = 0; i < g_stackCount; ++i) {
        const Stack& s = g_stacks[i];
        std::fprintf(stderr, "-- %llu allocations in %s from:\n", static_cast<unsigned long long>(s.count),
                     s.kind);
        // backtrace_symbols_fd writes straight to the descriptor, so the heading must leave
        // stdio's buffer first.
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
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
