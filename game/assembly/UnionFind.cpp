/*
 * Keeps disjoint sets as parent links in one vector; a root is its own parent, and Unite and
 * IsSame compare roots.
 */
#include "game/assembly/UnionFind.h"

namespace Fennel {

UnionFind::UnionFind(int32_t size) {
    Reset(size);
}

void UnionFind::Reset(int32_t size) {
    parent.resize(static_cast<size_t>(size < 0 ? 0 : size));
    for (int32_t i = 0; i < size; ++i)
        parent[static_cast<size_t>(i)] = i;
}

int32_t UnionFind::Root(int32_t x) {
    // This reference stays valid through the recursion because Root never resizes the vector.
    int32_t& p = parent.at(static_cast<size_t>(x));
    if (p == x) return x;
    p = Root(p);
    return p;
}

void UnionFind::Unite(int32_t x, int32_t y) {
    int32_t rx = Root(x), ry = Root(y);
    if (rx != ry) parent.at(static_cast<size_t>(rx)) = ry;
}

bool UnionFind::IsSame(int32_t x, int32_t y) {
    return Root(x) == Root(y);
}

}  // namespace Fennel
