#pragma once
// A stable sort by an integer key that sorts in storage the caller keeps:
// std::stable_sort asks for a temporary buffer on every call, which would make
// frames that reorder a short list allocate.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

template <class T>
struct KeyedItem {
    int64_t key;
    size_t index;  // the position before sorting: equal keys keep their order
    T item;
};

template <class T, class KeyOf>
void StableSortByKey(std::vector<T>& items, KeyOf keyOf, std::vector<KeyedItem<T>>& scratch) {
    scratch.clear();
    for (size_t i = 0; i < items.size(); ++i)
        scratch.push_back({static_cast<int64_t>(keyOf(items[i])), i, items[i]});
    std::sort(scratch.begin(), scratch.end(), [](const KeyedItem<T>& a, const KeyedItem<T>& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = scratch[i].item;
}

// A stable insertion sort, in place: for the few cameras or canvases of a
// scene, sorted every drawn frame.
template <class T, class Less>
void StableSortShort(std::vector<T>& items, Less less) {
    for (size_t i = 1; i < items.size(); ++i) {
        T item = items[i];
        size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j)
            items[j] = items[j - 1];
        items[j] = item;
    }
}

}  // namespace Engine
