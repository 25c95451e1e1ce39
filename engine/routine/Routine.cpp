/*
 * Manages ownership of a coroutine frame and suspends routines. Awaiting a Routine links the two
 * promises and runs the child at once, while awaiting a timed or frame wait only records its kind,
 * starting frame and end time, which RoutineScheduler::Ready later compares with the clocks.
 */
#include "engine/routine/Routine.h"

#include "engine/time/Time.h"

namespace Engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

Routine::Handle Routine::Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
}

bool Routine::await_suspend(Handle parent) {
    // The child starts with a plain call; when it finishes at once the parent
    // simply goes on, so long chains of instant children never deepen the stack.
    handle_.promise().parent = parent;
    parent.promise().child = handle_;
    handle_.resume();
    if (handle_.done()) {
        // The links must go before the parent continues, since the scheduler follows child links
        // to find what to resume. Returning false resumes the parent without suspending it.
        parent.promise().child = {};
        handle_.promise().parent = {};
        return false;
    }
    return true;
}

void Routine::await_resume() {
    // Runs in the parent, so the child's stored exception surfaces at the co_await.
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = WaitKind::NextFrame;
    p.waitFrame = Time::FrameCount();
}

void Wait::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = WaitKind::Scaled;
    p.waitFrame = Time::FrameCount();
    p.waitUntil = Time::ScaledTime() + static_cast<double>(seconds);
}

void WaitRealtime::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = WaitKind::Realtime;
    p.waitFrame = Time::FrameCount();
    p.waitUntil = Time::RealTime() + static_cast<double>(seconds);
}

}  // namespace Engine
