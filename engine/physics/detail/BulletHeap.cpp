#include "engine/physics/detail/BulletHeap.h"

#include "engine/log/Log.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <string>

namespace Engine {
namespace {

constexpr size_t kChunkBytes = size_t{1} << 20;
// A level's worlds, pairs and contact caches fit in this with room to spare.
constexpr size_t kLevelReserve = size_t{2} << 20;

void* AllocateAligned(size_t bytes, int alignment) {
    if (alignment > static_cast<int>(KeptHeap::kAlignment)) {
        Log::Error("Bullet asked for " + std::to_string(alignment) + "-byte alignment; the heap gives 16");
        std::abort();
    }
    return BulletHeap().Allocate(bytes);
}

void* AllocatePlain(size_t bytes) {
    return BulletHeap().Allocate(bytes);
}

void FreeBlock(void* p) {
    BulletHeap().Free(p);
}

// Bullet's allocator hooks are process-wide: set before anything is made, so
// that no block made by the default allocator reaches the kept heap.
struct InstallBulletHeap {
    InstallBulletHeap() {
        btAlignedAllocSetCustomAligned(&AllocateAligned, &FreeBlock);
        btAlignedAllocSetCustom(&AllocatePlain, &FreeBlock);
    }
} g_install;

}  // namespace

KeptHeap& BulletHeap() {
    // Never destroyed: Bullet objects may outlive every other static.
    static KeptHeap& heap = *new KeptHeap(kChunkBytes);
    return heap;
}

void ReserveBulletHeap() {
    BulletHeap().Reserve(kLevelReserve);
}

}  // namespace Engine
