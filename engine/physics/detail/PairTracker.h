#pragma once
// Which pairs of components (a body and a collider, or a collider and a volume)
// are in contact, from one step to the next. Internal to engine/physics.
//
// A pair starts when one of its contact points touches (zero or negative
// separation) and lasts while Bullet keeps any contact point for it at all,
// i.e. until the two are a little apart: resting contacts do not flicker.
// Started pairs come out in the order they were first seen in the step, ended
// ones in the order they were seen in the step before: events never depend on
// addresses or handle values.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <compare>
#include <cstdint>
#include <vector>

namespace Engine {

class PairTracker {
public:
    struct Pair {
        Ref<Component> a;
        Ref<Component> b;
        uint32_t first = 0;  // its sources (see ForEachSource)
        uint32_t count = 0;
    };

    PairTracker();

    // Starts collecting the contacts of a step.
    void Begin() { entries_.clear(); }
    // One contact point between a and b; `source` is the caller's tag for it.
    void Add(Component& a, Component& b, bool touching, uint32_t source);
    // Works out the pairs that started and ended with this step.
    void Finish();

    const std::vector<Pair>& Started() const { return started_; }
    const std::vector<Pair>& Ended() const { return ended_; }

    // The sources of a started pair, in the order they were added.
    template <class F>
    void ForEachSource(const Pair& pair, F f) const {
        for (uint32_t i = pair.first; i < pair.first + pair.count; ++i) {
            f(entries_[order_[i]].source);
        }
    }

private:
    struct Key {
        uint64_t a = 0;
        uint64_t b = 0;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    struct Entry {
        Key key;
        Component* a;
        Component* b;
        Handle handleA;  // theirs, kept so that making references to them reads neither
        Handle handleB;
        bool touching;
        uint32_t source;
    };
    struct Run {
        Key key;
        uint32_t begin;  // into entries_, the entries of one run of equal keys
        uint32_t end;
    };
    struct Group {
        uint32_t begin;  // into order_
        uint32_t end;
        bool keep;
        bool isNew;
    };
    struct Live {
        Key key;
        Ref<Component> a;
        Ref<Component> b;
    };

    static Key KeyOf(Handle a, Handle b);

    std::vector<Entry> entries_;
    std::vector<Run> runs_;        // Finish's, kept for its storage
    std::vector<uint32_t> order_;  // entries_ sorted by key, then by arrival
    std::vector<Group> groups_;    // one per distinct key, in key order
    std::vector<uint32_t> byArrival_;
    std::vector<Live> live_, nextLive_;     // pairs in contact, in order of their start
    std::vector<Key> liveKeys_, nextKeys_;  // the same keys, sorted
    std::vector<Pair> started_, ended_;
};

}  // namespace Engine
