#pragma once
// The registry through which systems find scene components and shared records.
// Everything is filed under its exact run-time type, never a base: a lookup of a
// base type does not find derived objects. A type's entry exists from its first
// registration on; its set may become empty. Sets keep registration order and
// hold each object once.
//
// Scene components are referenced only (they unregister when destroyed); plain
// records added as shared_ptr are kept alive by the registry while registered.
// A scene component that is destroyed without unregistering (one registered by
// a system, such as the chosen canvas's grid) reads as absent from then on:
// lookups, counts and walks pass over it.

#include "core/IComponentData.h"
#include "engine/scene/Handle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Fennel {

namespace detail {
// Small dense number per exact type, shared by every EntityManager.
size_t TypeSlotOf(std::type_index type);
[[noreturn]] void ThrowSetChanged(const std::type_info& type);
template <class T>
size_t TypeSlot() {
    static const size_t slot = TypeSlotOf(std::type_index(typeid(T)));
    return slot;
}
}  // namespace detail

class EntityManager {
    struct Item {
        IComponentData* ptr;
        std::shared_ptr<IComponentData> owned;
        Engine::Handle handle;  // a scene component's; none for a plain record
        bool Live() const { return handle.index == 0 || Engine::HandleTable::Alive(handle); }
    };
    struct Entry {
        std::vector<Item> items;
        uint32_t version = 0;  // moves on with every change of the set
    };

public:
    // Registers under the object's exact type; no effect if already registered.
    void AddEntity(IComponentData* component);
    void AddEntity(std::shared_ptr<IComponentData> record);
    // Unregisters; no effect if absent. Throws std::out_of_range when no object of
    // that type was ever registered here.
    void RemoveEntity(IComponentData* component);
    // Leaves `component` the only registered object of its type.
    void SetSingleton(IComponentData* component);
    void SetSingleton(std::shared_ptr<IComponentData> record);

    // The first object registered under exactly T, or null.
    template <class T>
    T* GetSingleton() const {
        const Entry* e = Find(detail::TypeSlot<T>());
        if (e == nullptr) return nullptr;
        for (const Item& item : e->items) {
            if (item.Live()) return static_cast<T*>(item.ptr);
        }
        return nullptr;
    }

    template <class T>
    class Range;
    // The objects registered under exactly T, looked up when a walk begins. The
    // set must not change during a walk: the next step then throws std::logic_error
    // naming the type. A walk whose steps may change the set walks a copy.
    template <class T>
    Range<T> GetComponents() const {
        return Range<T>(this);
    }
    // The objects registered under exactly T as they are now, into `out` (emptied
    // first; kept storage is reused), for walks whose steps may change the set.
    template <class T>
    std::vector<T*>& CopyComponents(std::vector<T*>& out) const {
        out.clear();
        for (T* item : GetComponents<T>())
            out.push_back(item);
        return out;
    }
    template <class T>
    std::vector<T*> CopyComponents() const {
        std::vector<T*> out;
        return std::move(CopyComponents<T>(out));
    }

    // Number of objects registered under exactly T.
    template <class T>
    size_t Count() const {
        const Entry* e = Find(detail::TypeSlot<T>());
        size_t n = 0;
        for (size_t i = 0; e && i < e->items.size(); ++i)
            n += e->items[i].Live() ? 1 : 0;
        return n;
    }
    template <class T>
    bool HasEntry() const {
        return Find(detail::TypeSlot<T>()) != nullptr;
    }

private:
    const Entry* Find(size_t slot) const { return slot < entries_.size() ? entries_[slot].get() : nullptr; }
    Entry& Ensure(size_t slot);
    void Add(IComponentData* ptr, std::shared_ptr<IComponentData> owned);

    std::vector<std::unique_ptr<Entry>> entries_;

public:
    template <class T>
    class Range {
    public:
        struct End {};
        class Iterator {
        public:
            Iterator(const Entry* entry) : entry_(entry), version_(entry ? entry->version : 0) { SkipDead(); }
            T* operator*() const { return static_cast<T*>(entry_->items[index_].ptr); }
            Iterator& operator++() {
                if (entry_->version != version_) detail::ThrowSetChanged(typeid(T));
                ++index_;
                SkipDead();
                return *this;
            }
            bool operator!=(End) const { return entry_ != nullptr && index_ < entry_->items.size(); }
            bool operator==(End e) const { return !(*this != e); }

        private:
            void SkipDead() {
                while (entry_ && index_ < entry_->items.size() && !entry_->items[index_].Live())
                    ++index_;
            }

            const Entry* entry_;
            size_t index_ = 0;
            uint32_t version_;
        };

        explicit Range(const EntityManager* manager) : manager_(manager) {}
        Iterator begin() const { return Iterator(manager_->Find(detail::TypeSlot<T>())); }
        End end() const { return {}; }

    private:
        const EntityManager* manager_;
    };
};

}  // namespace Fennel
