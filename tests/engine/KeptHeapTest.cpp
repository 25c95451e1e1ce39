/*
 * Tests a heap that sorts requests into size classes and keeps freed blocks for later ones. The
 * static functions map a size to its class, and the tests check that mapping first. The others
 * fill, free and reallocate blocks, then compare the count of requests to the system before and
 * after to prove that kept memory was used.
 */
#include "engine/util/KeptHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace Fennel::Test {
namespace {

using Engine::KeptHeap;

TEST(KeptHeapTest, EverySizeGetsTheSmallestClassThatHoldsIt) {
    // Every size below 4096 is tried, then steps of 4093 (4096, 8189, ...) that drift against the
    // powers of two.
    for (size_t bytes = 1; bytes <= (size_t{1} << 20); bytes += bytes < 4096 ? 1 : 4093) {
        const size_t c = KeptHeap::ClassOf(bytes);
        ASSERT_GE(KeptHeap::ClassBytes(c), bytes) << bytes;
        // Class 0 has no smaller neighbour to compare with.
        if (c > 0) {
            ASSERT_LT(KeptHeap::ClassBytes(c - 1), bytes) << bytes;
        }
        ASSERT_EQ(0u, KeptHeap::ClassBytes(c) % KeptHeap::kAlignment) << bytes;
    }
    // No class wastes more than a quarter above 128 bytes.
    for (size_t bytes : {size_t{129}, size_t{1000}, size_t{65537}, KeptHeap::kLargestBlock})
        EXPECT_LE(KeptHeap::RoundUp(bytes), bytes + bytes / 4 + 16) << bytes;
    EXPECT_EQ(KeptHeap::kLargestBlock, KeptHeap::ClassBytes(KeptHeap::ClassOf(KeptHeap::kLargestBlock)));
}

// Free takes the pointer alone, so the size is kept just for the checks.
struct Held {
    unsigned char* p;
    size_t bytes;
    unsigned char mark;
};

TEST(KeptHeapTest, BlocksHoldTheirBytesAndFreedOnesServeLaterRequestsWithoutTheSystem) {
    KeptHeap heap(size_t{64} << 10);
    std::vector<Held> held;
    unsigned char mark = 1;
    // Small, class-edge and larger-than-a-chunk requests, kept and large.
    for (size_t bytes : {size_t{1}, size_t{16}, size_t{17}, size_t{128}, size_t{129}, size_t{5000},
                         size_t{200} << 10, KeptHeap::kLargestBlock + 1}) {
        for (int copy = 0; copy < 3; ++copy) {
            auto* p = static_cast<unsigned char*>(heap.Allocate(bytes));
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(p) % KeptHeap::kAlignment) << bytes;
            ASSERT_GE(KeptHeap::UsableSize(p), bytes);
            std::memset(p, mark, bytes);
            held.push_back({p, bytes, mark++});
        }
    }
    for (const Held& h : held) {
        // Looking at every 97th byte keeps the large blocks quick and still meets any overwritten
        // run of 97 bytes or more.
        for (size_t i = 0; i < h.bytes; i += 97)
            ASSERT_EQ(h.mark, h.p[i]) << h.bytes << " bytes, byte " << i;
    }
    for (const Held& h : held)
        heap.Free(h.p);

    const uint64_t before = heap.SystemRequests();
    std::vector<void*> again;
    // All blocks are held at once, as in the first round, so the freed ones must cover the same
    // demand. Requests above the largest class are left out.
    for (const Held& h : held) {
        if (h.bytes <= KeptHeap::kLargestBlock) again.push_back(heap.Allocate(h.bytes));
    }
    for (void* p : again)
        heap.Free(p);
    // Size classes are multiples of the alignment, so 17 staying 17 shows that no classes are in
    // use.
    if (KeptHeap::RoundUp(17) == 17) GTEST_SKIP() << "not kept in this build (the address sanitizer's)";
    EXPECT_EQ(before, heap.SystemRequests()) << "freed blocks are handed out again";
}

TEST(KeptHeapTest, AReserveServesLaterRequestsAndReallocationKeepsTheBytes) {
    KeptHeap heap(size_t{4} << 10);
    heap.Reserve(size_t{1} << 20);
    const uint64_t reserved = heap.SystemRequests();
    auto* p = static_cast<unsigned char*>(heap.Allocate(10));
    std::memcpy(p, "0123456789", 10);
    // The first step shrinks the block to 8 bytes, so only the first eight digits have to survive
    // the later growth.
    for (size_t bytes : {size_t{8}, size_t{300}, size_t{70000}}) {
        p = static_cast<unsigned char*>(heap.Reallocate(p, bytes));
        ASSERT_EQ(0, std::memcmp(p, "01234567", 8)) << bytes;
    }
    // By the rounding bound tested above, 500 blocks take at most 500 * 1266 = 633000 bytes, which
    // fits the 1 MiB reserve together with the 70000-byte block.
    std::vector<void*> many;
    for (int i = 0; i < 500; ++i)
        many.push_back(heap.Allocate(1000));
    for (void* q : many)
        heap.Free(q);
    heap.Free(p);
    heap.Free(nullptr);
    if (KeptHeap::RoundUp(17) == 17) GTEST_SKIP() << "not kept in this build (the address sanitizer's)";
    EXPECT_EQ(reserved, heap.SystemRequests()) << "the reserve is cut before the system is asked";
}

}  // namespace
}  // namespace Fennel::Test
