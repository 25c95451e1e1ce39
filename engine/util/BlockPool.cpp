/*
 * Serves small requests from free lists, one per power-of-two block size, and passes larger ones
 * to the heap. Allocate and Free each work the list out from the byte count, so a block must be
 * freed with the size it was requested with.
 */
#include "engine/util/BlockPool.h"

#include "engine/util/AddressSanitizer.h"

#include <array>

namespace Engine {
namespace {

constexpr bool kPooling = !kAddressSanitizer;

constexpr size_t kSmallestBlock = 64;
constexpr size_t kSizes = 6;  // 64, 128, ... 2048 bytes
static_assert(kSmallestBlock << (kSizes - 1) == BlockPool::kLargestBlock);

// The link is stored in the free block's own memory, so the lists need no allocation.
struct FreeBlock {
    FreeBlock* next;
};

struct Shelf {
    FreeBlock* head = nullptr;
    size_t count = 0;
};

std::array<Shelf, kSizes>& Shelves() {
    static std::array<Shelf, kSizes> shelves;
    return shelves;
}

// 100 bytes passes 64 and stops at 128, which is shelf 1. Callers check Pooled first, which keeps
// the result below kSizes.
size_t ShelfOf(size_t bytes) {
    size_t shelf = 0;
    for (size_t size = kSmallestBlock; size < bytes; size <<= 1)
        ++shelf;
    return shelf;
}

size_t BlockSize(size_t shelf) {
    return kSmallestBlock << shelf;
}

bool Pooled(size_t bytes) {
    return kPooling && bytes <= BlockPool::kLargestBlock;
}

}  // namespace

void* BlockPool::Allocate(size_t bytes) {
    if (!Pooled(bytes)) return ::operator new(bytes);
    const size_t index = ShelfOf(bytes);
    Shelf& shelf = Shelves()[index];
    // Takes the full block size, not `bytes`, because once freed the block may serve any request
    // of its shelf.
    if (shelf.head == nullptr) return ::operator new(BlockSize(index));
    FreeBlock* block = shelf.head;
    shelf.head = block->next;
    --shelf.count;
    return block;
}

void BlockPool::Free(void* p, size_t bytes) noexcept {
    if (p == nullptr) return;
    if (!Pooled(bytes)) {
        ::operator delete(p);
        return;
    }
    Shelf& shelf = Shelves()[ShelfOf(bytes)];
    auto* block = static_cast<FreeBlock*>(p);
    block->next = shelf.head;
    shelf.head = block;
    ++shelf.count;
}

void BlockPool::KeepStock(size_t blocks) {
    if (!kPooling) return;
    for (size_t index = 0; index < kSizes; ++index) {
        // Free raises the shelf's count, which ends the loop.
        while (Shelves()[index].count < blocks)
            Free(::operator new(BlockSize(index)), BlockSize(index));
    }
}

size_t BlockPool::FreeBlocks(size_t bytes) {
    return Pooled(bytes) ? Shelves()[ShelfOf(bytes)].count : 0;
}

}  // namespace Engine
