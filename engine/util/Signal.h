#pragma once
// A list of listeners called together: the one listener list of the engine and
// the storage under the game's channels (core/Communicator.h).
//
// Identity: a listener is its (receiver, method) delegate. Adding an equal one
// again does nothing (Add returns false); Remove finds a listener built anew and
// does nothing when it is absent. An empty delegate is never added.
//
// During a raise: Raise calls, in the order they were added, the listeners the
// list held when it began. Listeners added or removed meanwhile take effect from
// the next raise; a raise nested inside a listener sees the list as it is by
// then. An exception thrown by a listener leaves Raise at once.

#include "engine/util/Delegate.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Engine {

template <class... Args>
class Signal {
public:
    using Listener = Delegate<void(Args...)>;

    bool Add(Listener listener) {
        if (!listener || Contains(listener)) return false;
        listeners_.push_back(listener);
        return true;
    }
    // Puts the listener first in the list.
    bool AddFirst(Listener listener) {
        if (!listener || Contains(listener)) return false;
        listeners_.insert(listeners_.begin(), listener);
        return true;
    }
    void Remove(Listener listener) {
        auto it = std::find(listeners_.begin(), listeners_.end(), listener);
        if (it != listeners_.end()) listeners_.erase(it);
    }
    void Clear() { listeners_.clear(); }

    void Raise(Args... args) const {
        const std::vector<Listener> now = listeners_;
        for (const Listener& l : now)
            l(args...);
    }

    bool Contains(const Listener& listener) const {
        return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
    }
    size_t Count() const { return listeners_.size(); }
    // In the order they were added (AddFirst puts one in front).
    const std::vector<Listener>& Listeners() const { return listeners_; }

    // Shorthands: signal.Add<&Receiver::Method>(receiver)
    template <auto Method, class C>
    bool Add(C* receiver) {
        return Add(Listener::template Bind<Method>(receiver));
    }
    template <auto Method, class C>
    void Remove(C* receiver) {
        Remove(Listener::template Bind<Method>(receiver));
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace Engine
