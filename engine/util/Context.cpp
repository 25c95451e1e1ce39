#include "engine/util/Context.h"

#include <atomic>

namespace Engine {

size_t Context::NewIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Context::Keep(size_t index, std::unique_ptr<Slot> slot) {
    if (index >= slots_.size()) slots_.resize(index + 1);
    slots_[index] = std::move(slot);
    made_.push_back(index);
}

void Context::DropAll() {
    // One slot's value may use another's as it goes: later ones go first, each
    // taken out before it is destroyed so that a use during that makes a new one.
    while (!made_.empty()) {
        const size_t index = made_.back();
        made_.pop_back();
        std::unique_ptr<Slot> slot = std::move(slots_[index]);
        slot.reset();
    }
}

Context::~Context() {
    DropAll();
}

void Context::Fresh() {
    Current().DropAll();
}

}  // namespace Engine
