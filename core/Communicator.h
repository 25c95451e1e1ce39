#pragma once
// A typed event channel with 0 to 4 arguments. Raising it calls every listener
// at once, synchronously, most recently appended first.
//
// Its listeners are kept in an Engine::Signal, whose identity rule holds here
// too: a listener is (receiver, method), a second AddListener of an equal one
// does nothing, and RemoveListener finds a listener built anew.
//
// Dispatch is the game's own, not the signal's: Invoke reads `count` once and
// calls positions count-1 down to 0, taking each position as the list holds it
// at that moment. So a listener may remove itself during a pass (the positions
// below it do not move), and a listener appended during a pass is first called
// in the next one. An exception thrown by a listener leaves Invoke at once; the
// listeners that would follow are not called.

#include "engine/util/Signal.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Fennel {

template <class... Args>
class Communicator {
    static_assert(sizeof...(Args) <= 4, "channels carry at most four arguments");

public:
    using Listener = Engine::Delegate<void(Args...)>;

    void AddListener(Listener listener) {
        actionList.Add(listener);
        count = static_cast<int32_t>(actionList.Count());
    }

    // Puts the listener at the front of the list, which makes it the last one called.
    void InsertAtLastListener(Listener listener) {
        actionList.AddFirst(listener);
        count = static_cast<int32_t>(actionList.Count());
    }

    void RemoveListener(Listener listener) {
        actionList.Remove(listener);
        count = static_cast<int32_t>(actionList.Count());
    }

    void Clear() {
        actionList.Clear();
        count = 0;
    }

    void Invoke(Args... args) {
        const int32_t n = count;
        const std::vector<Listener>& list = actionList.Listeners();
        for (int32_t i = n - 1; i >= 0; --i) {
            // Only reachable when a listener removed others during this pass.
            if (i >= static_cast<int32_t>(list.size())) continue;
            Listener listener = list[static_cast<size_t>(i)];
            if (listener) listener(args...);
        }
    }

    // Shorthands: channel.AddListener<&System::Handler>(this)
    template <auto Method, class C>
    void AddListener(C* receiver) {
        AddListener(Listener::template Bind<Method>(receiver));
    }
    template <auto Method, class C>
    void InsertAtLastListener(C* receiver) {
        InsertAtLastListener(Listener::template Bind<Method>(receiver));
    }
    template <auto Method, class C>
    void RemoveListener(C* receiver) {
        RemoveListener(Listener::template Bind<Method>(receiver));
    }

    int32_t Count() const { return count; }
    // In list order: the last one is called first.
    const std::vector<Listener>& Listeners() const { return actionList.Listeners(); }

private:
    int32_t count = 0;
    Engine::Signal<Args...> actionList;  // the listeners, in list order
};

}  // namespace Fennel
