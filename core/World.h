#pragma once
// Owns the systems and drives their update interfaces. The update lists must not
// change during a pass: a system added during one makes the pass throw
// std::logic_error at its next step.

#include "core/SystemBase.h"

#include <cstdint>
#include <memory>
#include <span>
#include <typeindex>
#include <vector>

namespace Fennel {

class World {
public:
    // The world the start-up component drives; it stays (emptied) after teardown.
    static World* Active() { return active.get(); }
    static World& SetActive(std::unique_ptr<World> world);

    // For each type in order: skipped when a system of exactly that type exists or
    // when it does not derive from SystemBase; otherwise constructed and added.
    void AddSystems(std::span<const SystemType> types);
    // Appends to the systems and to each update list whose interface it implements.
    void AddSystem(std::unique_ptr<SystemBase> system);
    bool Exists(std::type_index type) const;
    template <class T>
    bool Exists() const {
        return Exists(std::type_index(typeid(T)));
    }

    template <class T>
    void CreateSystem() {
        if (!Exists<T>()) AddSystem(std::make_unique<T>());
    }

    // The first system that is a T or derives from it, created if there is none.
    template <class T>
    T& GetOrCreateSystem() {
        for (const auto& s : systems) {
            if (T* t = dynamic_cast<T*>(s.get())) return *t;
        }
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        AddSystem(std::move(owned));
        return ref;
    }

    void UpdateWorld();
    void FixedUpdateWorld();
    void LateUpdateWorld();
    // OnDestroy on every system in order, then all lists are emptied.
    void DestroyWorld();

    const std::vector<std::unique_ptr<SystemBase>>& Systems() const { return systems; }
    const std::vector<IUpdateSystem*>& UpdateSystems() const { return updateSystems; }
    const std::vector<IFixedUpdateSystem*>& FixedUpdateSystems() const { return fixedUpdateSystems; }
    const std::vector<ILateUpdateSystem*>& LateUpdateSystems() const { return lateUpdateSystems; }

private:
    template <class List, class Call>
    void Pass(const List& list, Call call);

    static std::unique_ptr<World> active;

    std::vector<std::unique_ptr<SystemBase>> systems;
    std::vector<IUpdateSystem*> updateSystems;
    std::vector<IFixedUpdateSystem*> fixedUpdateSystems;
    std::vector<ILateUpdateSystem*> lateUpdateSystems;
    uint32_t version_ = 0;  // moves on with every change of the lists
};

}  // namespace Fennel
