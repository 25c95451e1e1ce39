/*
 * Contact points gathered by Add are grouped by key in Finish, which compares the groups with the
 * keys still live from the previous step and leaves lists of started and ended pairs. Live pairs
 * are kept in two forms: live_ in arrival order for output, liveKeys_ sorted for searching.
 * Started pairs index into order_ and through it into entries_, so their sources can be read only
 * until the next Begin or Finish.
 */
#include "engine/physics/detail/PairTracker.h"

#include <algorithm>
#include <numeric>

namespace Engine {
namespace {

// Contacts of a busy step: room for them from the start, so steps cost no allocations.
constexpr size_t kTypicalContacts = 128;

}  // namespace

PairTracker::PairTracker() {
    entries_.reserve(kTypicalContacts);
    order_.reserve(kTypicalContacts);
    runs_.reserve(kTypicalContacts);
    groups_.reserve(kTypicalContacts);
    byArrival_.reserve(kTypicalContacts);
    live_.reserve(kTypicalContacts);
    nextLive_.reserve(kTypicalContacts);
    liveKeys_.reserve(kTypicalContacts);
    nextKeys_.reserve(kTypicalContacts);
    started_.reserve(kTypicalContacts);
    ended_.reserve(kTypicalContacts);
}

// The index fills the high half, so index 2 with generation 5 packs to 0x200000005. The order of
// the two handles matters: (a, b) and (b, a) are different keys.
PairTracker::Key PairTracker::KeyOf(Handle a, Handle b) {
    auto pack = [](Handle h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; };
    return {pack(a), pack(b)};
}

void PairTracker::Add(Component& a, Component& b, bool touching, uint32_t source) {
    const Handle ha = a.GetHandle(), hb = b.GetHandle();
    entries_.push_back({KeyOf(ha, hb), &a, &b, ha, hb, touching, source});
}

void PairTracker::Finish() {
    started_.clear();
    ended_.clear();
    nextLive_.clear();
    nextKeys_.clear();
    groups_.clear();

    // By key, then by arrival: each group's earliest entry comes first. A
    // manifold's points arrive one after another with the same key, so runs of
    // equal keys are sorted (by key, then by where they start) instead of points.
    runs_.clear();
    // Entries with keys K K L K give the runs [0,2), [2,3) and [3,4). After sorting, with K before
    // L, order_ becomes 0, 1, 3, 2.
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        if (runs_.empty() || runs_.back().key != entries_[i].key) runs_.push_back({entries_[i].key, i, i});
        runs_.back().end = i + 1;
    }
    std::sort(runs_.begin(), runs_.end(), [](const Run& x, const Run& y) {
        if (x.key.a != y.key.a) return x.key.a < y.key.a;
        if (x.key.b != y.key.b) return x.key.b < y.key.b;
        return x.begin < y.begin;
    });
    order_.clear();
    for (const Run& run : runs_) {
        for (uint32_t i = run.begin; i < run.end; ++i)
            order_.push_back(i);
    }

    for (uint32_t i = 0; i < order_.size();) {
        const Key key = entries_[order_[i]].key;
        bool touching = false;
        uint32_t j = i;
        for (; j < order_.size() && entries_[order_[j]].key == key; ++j) {
            touching = touching || entries_[order_[j]].touching;
        }
        // An entry that is not touching can keep a live pair going but cannot start one. The
        // search works because the previous Finish filled liveKeys_ in key order.
        bool wasLive = std::binary_search(liveKeys_.begin(), liveKeys_.end(), key);
        bool keep = touching || wasLive;
        groups_.push_back({i, j, keep, keep && !wasLive});
        // Groups are visited in key order, so nextKeys_ comes out sorted without a sort of its
        // own.
        if (keep) nextKeys_.push_back(key);
        i = j;
    }

    // Groups in the order of their earliest entries.
    byArrival_.resize(groups_.size());
    std::iota(byArrival_.begin(), byArrival_.end(), 0u);
    std::sort(byArrival_.begin(), byArrival_.end(),
              [&](uint32_t x, uint32_t y) { return order_[groups_[x].begin] < order_[groups_[y].begin]; });
    for (uint32_t g : byArrival_) {
        const Group& group = groups_[g];
        if (!group.keep) continue;
        const Entry& e = entries_[order_[group.begin]];
        nextLive_.push_back(
            {e.key, Ref<Component>::FromHandle(e.handleA, e.a), Ref<Component>::FromHandle(e.handleB, e.b)});
        if (group.isNew) {
            started_.push_back({Ref<Component>::FromHandle(e.handleA, e.a),
                                Ref<Component>::FromHandle(e.handleB, e.b), group.begin,
                                group.end - group.begin});
        }
    }

    // This must run before the swap, while live_ still holds the previous step's pairs. With no
    // entries at all, each of them ends here.
    for (const Live& l : live_) {
        if (!std::binary_search(nextKeys_.begin(), nextKeys_.end(), l.key)) {
            ended_.push_back({l.a, l.b, 0, 0});
        }
    }
    std::swap(live_, nextLive_);
    std::swap(liveKeys_, nextKeys_);
}

}  // namespace Engine
