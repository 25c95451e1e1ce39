/*
 * Holds one process-wide table of slots behind the entity handles. Allocating takes the most
 * recently freed slot, or appends one. Releasing changes the slot's generation, so copies of the
 * old handle stop matching although the index is used again.
 */
#include "engine/scene/Handle.h"

namespace Engine {
namespace {

struct Table {
    std::vector<HandleTable::Slot> slots{1};  // slot 0 stays unused
    std::vector<uint32_t> free;
    size_t live = 0;
};

Table& GetTable() {
    // Never destroyed: entities held in other statics may be released during exit.
    static Table* table = new Table();
    return *table;
}

}  // namespace

std::vector<HandleTable::Slot>& HandleTable::Slots() {
    return GetTable().slots;
}

Handle HandleTable::Allocate(void* self, SceneObject* object, TypeKey type) {
    Table& t = GetTable();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& s = t.slots[index];
    s.self = self;
    s.object = object;
    s.type = type;
    ++t.live;
    return {index, s.generation};
}

void HandleTable::Release(Handle handle) {
    if (!Alive(handle)) return;
    Table& t = GetTable();
    Slot& s = t.slots[handle.index];
    // Generation 0 is skipped when the counter wraps, from 4294967295 to 1, because a default
    // Handle carries 0. The other members go back to null.
    s = Slot{s.generation + 1 == 0 ? 1 : s.generation + 1};
    t.free.push_back(handle.index);
    --t.live;
}

size_t HandleTable::LiveCount() {
    return GetTable().live;
}

}  // namespace Engine
