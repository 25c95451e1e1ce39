/*
 * Keeps one entry for each started routine and drives it by steps. Start runs the first step, and
 * ResumeAll later finds each entry's innermost child, asks Ready whether its wait is over and
 * passes it to Step. Finish marks an entry as ended, and Compact erases marked entries once no
 * pass or step is active, because both hold indices into entries_.
 */
#include "engine/routine/RoutineScheduler.h"

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {

// Float waits (1/60 s, say) are compared with double clocks; a microsecond of
// slack keeps a wait of exactly one frame from taking two.
constexpr double kWaitSlack = 1e-6;

// The handle is checked before host is dereferenced, as the pointer may outlive the component.
std::string HostDescription(const Component* host, Handle hostHandle) {
    if (!host || !HandleTable::Alive(hostHandle)) return "a destroyed host";
    return "'" + host->Object().Name() + "' (" + host->TypeName() + ")";
}

}  // namespace

RoutineScheduler::RoutineScheduler() {
    entries_.reserve(256);  // routines started mid-race (a wreck returns each block with one) find room
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) {
        if (e.root) e.root.destroy();
    }
}

bool RoutineScheduler::Ready(const Routine::promise_type& p) const {
    uint64_t frame = Time::FrameCount();
    // The strict comparison makes every wait cross a frame: one begun in frame 10 is not ready
    // before frame 11, even with 0 seconds.
    if (frame <= p.waitFrame) return false;
    switch (p.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Scaled:
            return Time::ScaledTime() + kWaitSlack >= p.waitUntil;
        case WaitKind::Realtime:
            return Time::RealTime() + kWaitSlack >= p.waitUntil;
    }
    return true;
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
    if (!routine.Valid()) return {};
    if (!host.Object().IsActiveInHierarchy()) {
        Log::Error("Routine couldn't be started because the game object '" + host.Object().Name() +
                   "' is inactive");
        return {};
    }
    uint32_t id = nextId_++;
    // Id 0 marks an empty handle, so the counter skips it when it wraps: after 4294967295 comes 1.
    if (nextId_ == 0) nextId_ = 1;
    entries_.push_back({routine.Release(), &host, host.GetHandle(), id, false, false});
    // Counted before the first step, because a routine that ends within that step is already
    // subtracted by Finish.
    ++host.routineCount_;
    size_t index = entries_.size() - 1;
    Step(index, entries_[index].root);
    if (!inPass_ && depth_ == 0) Compact();
    return {id};
}

// Takes an index, not a reference, because the resumed code may call Start, whose push_back can
// move the entries. While executing is set, Finish leaves the frame alone, since its code is still
// on the stack.
void RoutineScheduler::Step(size_t index, Routine::Handle leaf) {
    entries_[index].executing = true;
    ++depth_;
    Routine::Handle h = leaf;
    h.resume();
    // Testing finished first stops the climb when the routine was stopped during its own step: no
    // parent is resumed after that.
    while (!entries_[index].finished && h.done()) {
        Routine::Handle parent = h.promise().parent;
        if (!parent) {
            if (h.promise().error) {
                try {
                    std::rethrow_exception(h.promise().error);
                } catch (const std::exception& ex) {
                    Log::Error("Exception in a routine on " +
                               HostDescription(entries_[index].host, entries_[index].hostHandle) + ": " +
                               ex.what());
                } catch (...) {
                    Log::Error("Unknown exception in a routine on " +
                               HostDescription(entries_[index].host, entries_[index].hostHandle));
                }
            }
            Finish(entries_[index]);
            break;
        }
        // The child is done: hand control back to the parent from here, not from
        // inside the child, so the stack stays flat.
        parent.promise().child = {};
        h = parent;
        h.resume();
    }
    --depth_;
    Entry& e = entries_[index];
    e.executing = false;
    // Carries out the destruction that Finish put off while the step was running.
    if (e.finished && e.root) {
        e.root.destroy();
        e.root = {};
    }
}

void RoutineScheduler::Finish(Entry& e) {
    if (e.finished) return;
    e.finished = true;
    needsCompact_ = true;
    // Repeated calls return above, so the host's count drops once per entry, and only while the
    // host is alive to be written to.
    if (HandleTable::Alive(e.hostHandle) && e.host->routineCount_ > 0) --e.host->routineCount_;
    if (!e.executing && e.root) {
        e.root.destroy();
        e.root = {};
    }
}

void RoutineScheduler::Compact() {
    // Erasing shifts later entries down, which would break the indices in use by a pass or an
    // outer step. needsCompact_ stays set, so a later call does the work.
    if (!needsCompact_ || inPass_ || depth_ > 0) return;
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.finished; }),
        entries_.end());
    needsCompact_ = false;
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(uint32_t id) {
    for (Entry& e : entries_) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    if (Entry* e = FindEntry(handle.id)) Finish(*e);
    Compact();
}

void RoutineScheduler::StopAllHostedBy(const Component& host) {
    if (host.routineCount_ == 0) return;
    for (Entry& e : entries_) {
        if (!e.finished && e.host == &host && e.hostHandle == host.GetHandle()) Finish(e);
    }
    Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const Entry& e : entries_) {
        // A stopped routine may still have its entry until Compact runs, so finding the id is not
        // enough.
        if (e.id == handle.id) return !e.finished;
    }
    return false;
}

void RoutineScheduler::ResumeAll() {
    if (inPass_) throw std::logic_error("routine pass started while one is running");
    inPass_ = true;
    // The size is fixed up front: routines started during the pass land at n or beyond and wait
    // for the next one. Compact does nothing meanwhile, so i keeps its meaning.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].finished) continue;
        // Only the innermost routine holds the current wait. In a chain root, A, B, the pass tests
        // and resumes B, and Step returns to A once B is done.
        Routine::Handle leaf = entries_[i].root;
        while (leaf.promise().child)
            leaf = leaf.promise().child;
        if (!Ready(leaf.promise())) continue;
        Step(i, leaf);
    }
    inPass_ = false;
    Compact();
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (const Entry& e : entries_)
        n += e.finished ? 0 : 1;
    return n;
}

}  // namespace Engine
