/*
 * Files each object under a slot number drawn from its run-time type; the slot indexes entries_,
 * where an Entry holds the set and its version. Adding, removing and replacing raise the version
 * when they alter the set, which is how a Range walk in progress notices the change. Slot numbers
 * are shared by all managers, while entries belong to one.
 */
#include "core/EntityManager.h"

#include "engine/scene/Component.h"
#include "engine/util/TypeKey.h"

#include <algorithm>
#include <unordered_map>

namespace Fennel {

namespace detail {
void ThrowSetChanged(const std::type_info& type) {
    const std::string name = Engine::DemangledName(type);
    throw std::logic_error("the registered " + name +
                           " set changed while it was walked; walk a copy "
                           "(EntityManager::CopyComponents<" +
                           name + ">) when the walk's steps may change it");
}

size_t TypeSlotOf(std::type_index type) {
    static std::unordered_map<std::type_index, size_t> slots;
    // The size is read before the insertion, so the first type gets 0 and the second 1; a known
    // type keeps its number.
    auto [it, inserted] = slots.try_emplace(type, slots.size());
    return it->second;
}
}  // namespace detail

EntityManager::Entry& EntityManager::Ensure(size_t slot) {
    // A first registration at slot 5 grows an empty table to 6, leaving 0 to 4 null. Entries sit
    // behind pointers, so growth does not move them.
    if (slot >= entries_.size()) entries_.resize(slot + 1);
    if (!entries_[slot]) entries_[slot] = std::make_unique<Entry>();
    return *entries_[slot];
}

namespace {

Engine::Handle SceneHandleOf(IComponentData* ptr) {
    const auto* component = dynamic_cast<const Engine::Component*>(ptr);
    return component ? component->GetHandle() : Engine::Handle{};
}

}  // namespace

void EntityManager::Add(IComponentData* ptr, std::shared_ptr<IComponentData> owned) {
    Entry& e = Ensure(detail::TypeSlotOf(std::type_index(typeid(*ptr))));
    for (const Item& item : e.items) {
        // A repeat of a live object changes nothing: the version stays, and a shared_ptr passed
        // along is not kept.
        if (item.ptr == ptr && item.Live()) return;
    }
    // A destroyed component's entry may share its address with a new one.
    std::erase_if(e.items, [&](const Item& item) { return item.ptr == ptr; });
    e.items.push_back({ptr, std::move(owned), SceneHandleOf(ptr)});
    ++e.version;
}

void EntityManager::AddEntity(IComponentData* component) {
    if (component) Add(component, nullptr);
}

void EntityManager::AddEntity(std::shared_ptr<IComponentData> record) {
    if (record) {
        IComponentData* ptr = record.get();
        Add(ptr, std::move(record));
    }
}

void EntityManager::RemoveEntity(IComponentData* component) {
    if (!component) return;
    // The object must still have its full type here; called from a base destructor, typeid would
    // name the base and select another slot.
    const std::type_info& type = typeid(*component);
    size_t slot = detail::TypeSlotOf(std::type_index(type));
    if (slot >= entries_.size() || !entries_[slot]) {
        throw std::out_of_range("RemoveEntity: no object of type " + Engine::DemangledName(type) +
                                " was ever registered");
    }
    Entry& e = *entries_[slot];
    auto it = std::find_if(e.items.begin(), e.items.end(), [&](const Item& i) { return i.ptr == component; });
    if (it == e.items.end()) return;
    // Moved out first: releasing the record may run code that touches the registry.
    std::shared_ptr<IComponentData> keep = std::move(it->owned);
    e.items.erase(it);
    ++e.version;
}

void EntityManager::SetSingleton(IComponentData* component) {
    if (!component) return;
    Entry& e = Ensure(detail::TypeSlotOf(std::type_index(typeid(*component))));
    std::vector<Item> old = std::move(e.items);
    e.items.clear();
    e.items.push_back({component, nullptr, SceneHandleOf(component)});
    for (Item& i : old) {
        // An already registered record keeps its owner; otherwise the registry's share would be
        // released with the old list when this function returns.
        if (i.ptr == component && i.Live()) e.items.front().owned = std::move(i.owned);
    }
    ++e.version;
}

void EntityManager::SetSingleton(std::shared_ptr<IComponentData> record) {
    if (!record) return;
    IComponentData* ptr = record.get();
    Entry& e = Ensure(detail::TypeSlotOf(std::type_index(typeid(*ptr))));
    std::vector<Item> old = std::move(e.items);
    e.items.clear();
    e.items.push_back({ptr, std::move(record), SceneHandleOf(ptr)});
    ++e.version;
}

}  // namespace Fennel
