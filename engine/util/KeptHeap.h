#pragma once
// A heap for the libraries that allocate as they go (Bullet's pair caches,
// contact arrays and collision algorithms; SQLite's statements): a freed block
// is kept for the next request of its size class, and new blocks are cut from
// large chunks, so a steady frame loop asks the system allocator for nothing.
// A reserve made at a level load gives the first frames room to cut from.
//
// Requests up to kLargestBlock are kept; larger ones go to the system. Blocks
// are 16-byte aligned. Under the address sanitizer every request goes to the
// system, so that a use after free is still caught.

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Engine {

class KeptHeap {
public:
    static constexpr size_t kAlignment = 16;
    static constexpr size_t kLargestBlock = size_t{16} << 20;

    // New chunks are at least `chunkBytes` long.
    explicit KeptHeap(size_t chunkBytes);
    ~KeptHeap();
    KeptHeap(const KeptHeap&) = delete;
    KeptHeap& operator=(const KeptHeap&) = delete;

    void* Allocate(size_t bytes);
    void Free(void* p) noexcept;
    void* Reallocate(void* p, size_t bytes);
    // Room to cut at least `bytes` of new blocks without asking the system.
    void Reserve(size_t bytes);

    // What a block can hold: at least what was asked.
    static size_t UsableSize(const void* p) noexcept;
    // What a request of `bytes` gets (its size class).
    static size_t RoundUp(size_t bytes) noexcept;

    // Requests made to the system allocator so far (chunks and large blocks).
    uint64_t SystemRequests() const;

    // The size classes, exposed for their test: class `c` holds ClassBytes(c).
    static size_t ClassOf(size_t bytes) noexcept;
    static size_t ClassBytes(size_t c) noexcept;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Chunk {
        Chunk* next;
    };
    static constexpr size_t kClasses = 8 + 4 * 17;  // 16..128 by 16, then four per power of two

    void* Cut(size_t c);
    void AddChunk(size_t bytes);

    mutable std::mutex mutex_;
    FreeBlock* free_[kClasses] = {};
    Chunk* chunks_ = nullptr;
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    size_t chunkBytes_;
    uint64_t systemRequests_ = 0;
};

}  // namespace Engine
