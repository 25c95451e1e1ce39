#pragma once
// A typed event channel with 0 to 4 arguments. Raising it calls every listener
// at once, synchronously, most recently appended first.
//
// Listener identity is (receiver, method): a second AddListener of an equal
// listener does nothing, and RemoveListener finds a listener built anew.
//
// Dispatch reads `count` once and calls positions count-1 down to 0, taking each
// position as the list holds it at that moment. So a listener may remove itself
// during a pass (the positions below it do not move), and a listener appended
// during a pass is first called in the next one. An exception thrown by a
// listener leaves Invoke at once; the listeners that would follow are not called.

#include "engine/util/Delegate.h"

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
        if (Contains(listener)) return;
        actionList.push_back(listener);
        count = static_cast<int32_t>(actionList.size());
    }

    // Puts the listener at the front of the list, which makes it the last one called.
    void InsertAtLastListener(Listener listener) {
        if (Contains(listener)) return;
        actionList.insert(actionList.begin(), listener);
        count = static_cast<int32_t>(actionList.size());
    }

    void RemoveListener(Listener listener) {
        for (auto it = actionList.begin(); it != actionList.end(); ++it) {
            if (*it == listener) {
                actionList.erase(it);
                break;
            }
        }
        count = static_cast<int32_t>(actionList.size());
    }

    void Clear() {
        for (int32_t i = 0; i < count && i < static_cast<int32_t>(actionList.size()); ++i) actionList[i] = {};
        actionList.clear();
        count = 0;
    }

    void Invoke(Args... args) {
        const int32_t n = count;
        for (int32_t i = n - 1; i >= 0; --i) {
            // Only reachable when a listener removed others during this pass.
            if (i >= static_cast<int32_t>(actionList.size())) continue;
            Listener listener = actionList[static_cast<size_t>(i)];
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
    const std::vector<Listener>& Listeners() const { return actionList; }

private:
    bool Contains(const Listener& listener) const {
        for (const Listener& l : actionList) {
            if (l == listener) return true;
        }
        return false;
    }

    int32_t count = 0;
    std::vector<Listener> actionList;
};

}  // namespace Fennel
