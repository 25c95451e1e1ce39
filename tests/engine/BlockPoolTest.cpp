/*
 * Fills blocks of many sizes from a memory pool, checks that no block disturbs another, and then
 * uses the counts of free blocks to show that freed memory is handed out again. Allocation and
 * freeing both name a size, which picks the kind of block. A build that keeps no free blocks skips
 * the reuse checks.
 */
#include "engine/util/BlockPool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Fennel::Test {
namespace {

using Engine::BlockPool;

struct Held {
    unsigned char* p;
    size_t bytes;
    unsigned char mark;
};

TEST(BlockPoolTest, BlocksOfEverySizeHoldTheirBytesAndAreTakenAgainOnceFreed) {
    // Blocks that overlapped, or were smaller than asked, would spoil each other's marks.
    std::vector<Held> held;
    // One byte wraps to 0 after 255, but blocks allocated next to each other in time still carry
    // different marks.
    unsigned char mark = 1;
    for (size_t bytes = 1; bytes <= BlockPool::kLargestBlock + 512; bytes += 37) {
        for (int copy = 0; copy < 3; ++copy) {
            auto* p = static_cast<unsigned char*>(BlockPool::Allocate(bytes));
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t)) << bytes << " bytes";
            std::memset(p, mark, bytes);
            held.push_back({p, bytes, mark++});
        }
    }
    for (const Held& h : held) {
        for (size_t i = 0; i < h.bytes; ++i)
            ASSERT_EQ(h.mark, h.p[i]) << h.bytes << " bytes, byte " << i;
    }
    for (const Held& h : held)
        BlockPool::Free(h.p, h.bytes);

    // The loop above freed three blocks of 112 bytes (1 + 3 * 37), which also serve requests for
    // 100, so zero here means that nothing is kept.
    if (BlockPool::FreeBlocks(100) == 0) GTEST_SKIP() << "not pooled in this build (the address sanitizer's)";
    // The last freed block of a size is the next one given for any request of that size.
    void* freed = BlockPool::Allocate(100);
    BlockPool::Free(freed, 100);
    EXPECT_EQ(freed, BlockPool::Allocate(128));
    BlockPool::Free(freed, 128);
    EXPECT_EQ(0u, BlockPool::FreeBlocks(BlockPool::kLargestBlock + 1)) << "large requests go to the heap";
}

TEST(BlockPoolTest, KeepStockReadiesEverySizeForAFrameThatMakesObjects) {
    BlockPool::KeepStock(40);
    if (BlockPool::FreeBlocks(64) == 0) GTEST_SKIP() << "not pooled in this build (the address sanitizer's)";
    for (size_t bytes : {1u, 64u, 65u, 500u, 2048u})
        EXPECT_LE(40u, BlockPool::FreeBlocks(bytes)) << bytes;
    std::vector<void*> taken;
    for (int i = 0; i < 40; ++i)
        taken.push_back(BlockPool::Allocate(300));
    // The pool may hold more than the 40 asked for, so the count is read here and compared after
    // the frees.
    const size_t left = BlockPool::FreeBlocks(300);
    for (void* p : taken)
        BlockPool::Free(p, 300);
    EXPECT_EQ(left + 40, BlockPool::FreeBlocks(300));
}

}  // namespace
}  // namespace Fennel::Test
