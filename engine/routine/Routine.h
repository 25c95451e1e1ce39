#pragma once
// Frame routines: C++20 coroutines that wait between their steps.
//
//   Routine Blink(...) { co_await Wait(0.5f); ...; co_await NextFrame(); co_await Child(); }
//
// A routine started with StartRoutine runs at once up to its first wait, then is
// resumed once per frame after the frame update (in start order) whenever its
// wait is over. A routine started while routines are being resumed first waits
// for the next frame's pass. Awaiting another Routine runs that child to its end
// before the parent goes on; an exception thrown in a child reaches the parent.
// Every wait lasts at least until the next frame, even a wait of 0 seconds.

#include "engine/util/BlockPool.h"

#include <cstdint>
#include <exception>
#include "engine/routine/detail/Coroutine.h"

namespace Engine {

enum class WaitKind : uint8_t { None, NextFrame, Scaled, Realtime };

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct promise_type {
        // Frames are many and short-lived: their memory is kept for the next ones.
        static void* operator new(size_t bytes) { return BlockPool::Allocate(bytes); }
        static void operator delete(void* p, size_t bytes) noexcept { BlockPool::Free(p, bytes); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        WaitKind wait = WaitKind::None;
        uint64_t waitFrame = 0;  // frame in which the wait began
        double waitUntil = 0.0;  // clock value at which a timed wait ends
        Handle child{};          // the routine this one is awaiting
        Handle parent{};         // the routine awaiting this one
        std::exception_ptr error;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    // Gives up ownership of the coroutine frame.
    Handle Release();

    // Awaiting a routine runs it as a child.
    bool await_ready() const noexcept { return Done(); }
    bool await_suspend(Handle parent);
    void await_resume();

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_{};
};

// Waits until the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time: it stretches while the time scale is below 1.
struct Wait {
    explicit Wait(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits `seconds` of wall time, whatever the time scale.
struct WaitRealtime {
    explicit WaitRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Names a started routine so it can be stopped. Empty when the start failed.
struct RoutineHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

}  // namespace Engine
