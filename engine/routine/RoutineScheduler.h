#pragma once
// Owns the running frame routines of a scene and resumes them once per frame.
// A routine ends with its last step, when it is stopped, when its host component
// is destroyed, or when the host's object stops being active in the hierarchy.

#include "engine/routine/Routine.h"
#include "engine/scene/Handle.h"

#include <cstddef>
#include <vector>

namespace Engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine's first step now. On an inactive host it logs an error
    // and the routine never runs.
    RoutineHandle Start(Component& host, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllHostedBy(const Component& host);
    bool IsRunning(RoutineHandle handle) const;

    // One pass over the routines that were running when the pass began.
    void ResumeAll();

    size_t Count() const;

private:
    struct Entry {
        Routine::Handle root;
        Component* host;
        Handle hostHandle;
        uint32_t id;
        bool finished;
        bool executing;
    };

    bool Ready(const Routine::promise_type& p) const;
    // Resumes the innermost routine and climbs back up through finished children.
    void Step(size_t index, Routine::Handle leaf);
    void Finish(Entry& e);
    void Compact();
    Entry* FindEntry(uint32_t id);

    std::vector<Entry> entries_;
    uint32_t nextId_ = 1;
    bool inPass_ = false;
    bool needsCompact_ = false;
    int depth_ = 0;  // routines currently executing a step
};

}  // namespace Engine
