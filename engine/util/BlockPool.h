#pragma once
// Memory for what play makes and unmakes a few at a time (components, routine
// frames, the short lists of bodies): blocks of a few fixed sizes, kept when
// freed for the next request of their size, with a stock topped up when a level
// loads. A frame in which the rules make objects (a wreck throwing a car's
// blocks off) then takes blocks from the stock instead of the heap.
//
// The game runs on one thread; so does this. Under the address sanitizer every
// request goes to the heap, so that a use after free is still caught.

#include <cstddef>
#include <new>

namespace Engine {

class BlockPool {
public:
    static constexpr size_t kLargestBlock = 2048;  // bytes; larger requests go to the heap

    static void* Allocate(size_t bytes);
    static void Free(void* p, size_t bytes) noexcept;

    // Every block size gets at least `blocks` free blocks. Call it where
    // allocating is fine, such as a level load.
    static void KeepStock(size_t blocks);
    // Free blocks of the size that serves `bytes` (0 when it is not pooled).
    static size_t FreeBlocks(size_t bytes);
};

// A standard allocator over BlockPool, for the lists that grow during play.
template <class T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace Engine
