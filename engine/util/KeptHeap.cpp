/*
 * Serves each block from the free list of its class, or failing that cuts it from the current
 * chunk. A header before the block tells Free and UsableSize whether it belongs to a class or to
 * the system. Free pushes a class block onto its list, and Allocate pops the one freed last.
 * Chunks are linked through their first bytes and released together by the destructor, so no class
 * block may be used after its heap is gone. One mutex guards the lists, the cursor and the
 * counter.
 */
#include "engine/util/KeptHeap.h"

#include "engine/util/AddressSanitizer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Engine {
namespace {

constexpr bool kKeeping = !kAddressSanitizer;

constexpr uint64_t kSystemBlock = ~uint64_t{0};

// Sits before every block: its size class, or kSystemBlock and its size.
struct alignas(KeptHeap::kAlignment) Header {
    uint64_t sizeClass;
    uint64_t bytes;
};
static_assert(sizeof(Header) == KeptHeap::kAlignment);

Header& HeaderOf(const void* p) {
    return *(static_cast<Header*>(const_cast<void*>(p)) - 1);
}

void* SystemBlock(size_t bytes) {
    void* raw = std::malloc(sizeof(Header) + bytes);
    if (raw == nullptr) throw std::bad_alloc();
    auto* header = static_cast<Header*>(raw);
    *header = {kSystemBlock, bytes};
    return header + 1;
}

}  // namespace

// Above 128 bytes each power of two is split into four steps. For 200 bytes, power is 8, base 128
// and step 32, so quarter is 2 and the class is 10, which ClassBytes turns back into 224. The
// largest kept request, 16 MiB, lands in class 75, the last of the 76.
size_t KeptHeap::ClassOf(size_t bytes) noexcept {
    if (bytes <= 128) return bytes == 0 ? 0 : (bytes - 1) / 16;
    const size_t power = static_cast<size_t>(std::bit_width(bytes - 1));  // 2^(power-1) < bytes <= 2^power
    const size_t base = size_t{1} << (power - 1);
    const size_t step = base / 4;
    const size_t quarter = (bytes - base + step - 1) / step - 1;
    return 8 + 4 * (power - 1 - 7) + quarter;
}

size_t KeptHeap::ClassBytes(size_t c) noexcept {
    if (c < 8) return 16 * (c + 1);
    const size_t group = (c - 8) / 4;
    const size_t quarter = (c - 8) % 4;
    return (size_t{128} << group) / 4 * (5 + quarter);
}

size_t KeptHeap::RoundUp(size_t bytes) noexcept {
    if (!kKeeping || bytes > kLargestBlock) return bytes;
    return ClassBytes(ClassOf(bytes));
}

size_t KeptHeap::UsableSize(const void* p) noexcept {
    const Header& header = HeaderOf(p);
    return header.sizeClass == kSystemBlock ? header.bytes : ClassBytes(header.sizeClass);
}

KeptHeap::KeptHeap(size_t chunkBytes) : chunkBytes_(chunkBytes) {}

KeptHeap::~KeptHeap() {
    while (chunks_ != nullptr) {
        Chunk* next = chunks_->next;
        std::free(chunks_);
        chunks_ = next;
    }
}

void KeptHeap::AddChunk(size_t bytes) {
    // The extra header covers the slot that holds the chunk link, so `bytes` stay free for blocks
    // even when the request exceeds chunkBytes_.
    bytes = std::max(bytes + sizeof(Header), chunkBytes_);
    auto* chunk = static_cast<Chunk*>(std::malloc(bytes));
    if (chunk == nullptr) throw std::bad_alloc();
    ++systemRequests_;
    chunk->next = chunks_;
    chunks_ = chunk;
    // The first header-sized slot holds the link; blocks start after it.
    cursor_ = reinterpret_cast<char*>(chunk) + sizeof(Header);
    end_ = reinterpret_cast<char*>(chunk) + bytes;
}

void* KeptHeap::Cut(size_t c) {
    const size_t need = sizeof(Header) + ClassBytes(c);
    if (cursor_ == nullptr || static_cast<size_t>(end_ - cursor_) < need) AddChunk(need);
    auto* header = reinterpret_cast<Header*>(cursor_);
    // Class sizes and the header are multiples of 16, so the cursor stays aligned for the next
    // block.
    cursor_ += need;
    *header = {c, 0};
    return header + 1;
}

void* KeptHeap::Allocate(size_t bytes) {
    if (!kKeeping || bytes > kLargestBlock) {
        std::lock_guard lock(mutex_);
        ++systemRequests_;
        return SystemBlock(bytes);
    }
    const size_t c = ClassOf(bytes);
    std::lock_guard lock(mutex_);
    if (FreeBlock* block = free_[c]) {
        free_[c] = block->next;
        return block;
    }
    return Cut(c);
}

void KeptHeap::Free(void* p) noexcept {
    if (p == nullptr) return;
    const Header& header = HeaderOf(p);
    if (header.sizeClass == kSystemBlock) {
        std::free(&HeaderOf(p));
        return;
    }
    std::lock_guard lock(mutex_);
    auto* block = static_cast<FreeBlock*>(p);
    // The link overwrites the start of the freed block's own bytes; the smallest class, 16 bytes,
    // has room for it.
    block->next = free_[header.sizeClass];
    free_[header.sizeClass] = block;
}

void* KeptHeap::Reallocate(void* p, size_t bytes) {
    if (p == nullptr) return Allocate(bytes);
    const size_t had = UsableSize(p);
    // While blocks are kept, shrinking returns the same block. Under the address sanitizer a
    // change of size moves it, so the block's bounds stay exact.
    if (bytes <= had && (kKeeping || bytes == had)) return p;
    void* moved = Allocate(bytes);
    std::memcpy(moved, p, std::min(had, bytes));
    Free(p);
    return moved;
}

void KeptHeap::Reserve(size_t bytes) {
    if (!kKeeping) return;
    std::lock_guard lock(mutex_);
    if (cursor_ == nullptr || static_cast<size_t>(end_ - cursor_) < bytes) AddChunk(bytes);
}

uint64_t KeptHeap::SystemRequests() const {
    std::lock_guard lock(mutex_);
    return systemRequests_;
}

}  // namespace Engine
