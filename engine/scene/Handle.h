#pragma once
// Generation-checked handles for scene objects and components. A handle names a
// slot; the slot's generation moves on when its entity is destroyed, so an old
// handle can always tell that its entity is gone, and never points at freed memory.

#include "engine/util/TypeKey.h"

#include <cstdint>
#include <vector>

namespace Engine {

class SceneObject;

struct Handle {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    friend bool operator==(const Handle&, const Handle&) = default;
};

class HandleTable {
public:
    struct Slot {
        uint32_t generation = 1;
        void* self = nullptr;           // the entity, as a pointer to its exact type
        SceneObject* object = nullptr;  // the scene object it is, or belongs to
        TypeKey type = nullptr;         // its exact type
    };

    static Handle Allocate(void* self, SceneObject* object, TypeKey type);
    static void Release(Handle handle);

    static bool Alive(Handle handle) {
        const std::vector<Slot>& s = Slots();
        return handle.index != 0 && handle.index < s.size() &&
               s[handle.index].generation == handle.generation;
    }
    // Slot of a live handle, or null.
    static const Slot* Find(Handle handle) { return Alive(handle) ? &Slots()[handle.index] : nullptr; }
    static size_t LiveCount();

private:
    static std::vector<Slot>& Slots();
};

}  // namespace Engine
