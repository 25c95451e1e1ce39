#pragma once
// A disjoint-set forest over 0 .. size-1, with path compression and no balancing.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Fennel {

class UnionFind {
public:
    explicit UnionFind(int32_t size = 0);
    // Every element its own tree again, over 0 .. size-1, in the storage already held.
    void Reset(int32_t size);
    // Throws std::out_of_range for an element outside 0 .. size-1.
    int32_t Root(int32_t x);
    // x's tree goes under y's root.
    void Unite(int32_t x, int32_t y);
    bool IsSame(int32_t x, int32_t y);

    std::vector<int32_t> parent;
};

}  // namespace Fennel
