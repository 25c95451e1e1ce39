#pragma once
// The engine's state of one game, in one place. Each module keeps what its
// static entry points share (the clock, the input queue, the random numbers,
// the debug lines, the frame pacing, the lifecycle flags and listeners, the
// active scene, physics world and store) in a slot of the context, made
// value-initialised on first use. Fresh() drops every slot, the last made
// first, so the next use finds what a new process would: the runtime does it as
// it starts a game, and every test fixture as it starts a test.
//
// What belongs to the process rather than to one game is kept apart: the
// screen's size (the window's), the log's settings, the caches of loaded
// content, the component registry, the handle table and the block pool (live
// objects point into them), and the singletons the game's rules ask for.

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

class Context {
public:
    // The current game's T.
    template <class T>
    static T& Get() {
        static const size_t index = NewIndex();
        Context& c = Current();
        if (index < c.slots_.size() && c.slots_[index])
            return static_cast<Holder<T>&>(*c.slots_[index]).value;
        auto holder = std::make_unique<Holder<T>>();
        T& value = holder->value;
        c.Keep(index, std::move(holder));
        return value;
    }

    // Drops every slot, the last made first.
    static void Fresh();

    Context() = default;
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

private:
    struct Slot {
        virtual ~Slot() = default;
    };
    template <class T>
    struct Holder final : Slot {
        T value{};
    };

    static Context& Current() {
        static Context context;
        return context;
    }
    static size_t NewIndex();
    void Keep(size_t index, std::unique_ptr<Slot> slot);
    void DropAll();

    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<size_t> made_;  // slot indices in the order they were made
};

// Makes the context fresh where it is constructed: the first member of a
// runtime or a fixture, so that nothing built before it is dropped.
struct FreshContext {
    FreshContext() { Context::Fresh(); }
};

}  // namespace Engine
