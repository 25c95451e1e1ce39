/*
 * Keeps one owning list of systems plus three lists of plain pointers into it, one per update
 * interface, so a pass visits only the systems that take part in it. Adding a system and tearing
 * the world down both move version_ on, and a pass compares that number before each call and after
 * the last one.
 */
#include "core/World.h"

#include "engine/time/Time.h"

#include <stdexcept>

namespace Fennel {

std::unique_ptr<World> World::active;

World& World::SetActive(std::unique_ptr<World> world) {
    active = std::move(world);
    return *active;
}

void World::AddSystems(std::span<const SystemType> types) {
    for (const SystemType& t : types) {
        if (t.create == nullptr || Exists(t.type)) continue;
        AddSystem(t.create());
    }
}

void World::AddSystem(std::unique_ptr<SystemBase> system) {
    // Taken before the move, which leaves system null; the object itself keeps its address inside
    // the vector.
    SystemBase* s = system.get();
    systems.push_back(std::move(system));
    if (auto* u = dynamic_cast<IUpdateSystem*>(s)) updateSystems.push_back(u);
    if (auto* f = dynamic_cast<IFixedUpdateSystem*>(s)) fixedUpdateSystems.push_back(f);
    if (auto* l = dynamic_cast<ILateUpdateSystem*>(s)) lateUpdateSystems.push_back(l);
    ++version_;
}

bool World::Exists(std::type_index type) const {
    for (const auto& s : systems) {
        const auto& system = *s;
        // typeid on the reference gives the object's dynamic type, so a derived system does not
        // count as its base.
        if (std::type_index(typeid(system)) == type) return true;
    }
    return false;
}

template <class List, class Call>
void World::Pass(const List& list, Call call) {
    const uint32_t version = version_;
    for (size_t i = 0; i < list.size(); ++i) {
        if (version_ != version) throw std::logic_error("the World's systems changed during an update pass");
        call(list[i]);
    }
    // Catches a change made by the last system called, which the check inside the loop misses when
    // this list did not grow.
    if (version_ != version) throw std::logic_error("the World's systems changed during an update pass");
}

void World::UpdateWorld() {
    const float dt = Engine::Time::Delta();
    Pass(updateSystems, [dt](IUpdateSystem* s) { s->OnUpdate(dt); });
}

void World::FixedUpdateWorld() {
    const float dt = Engine::Time::Delta();
    Pass(fixedUpdateSystems, [dt](IFixedUpdateSystem* s) { s->OnFixedUpdate(dt); });
}

void World::LateUpdateWorld() {
    const float dt = Engine::Time::Delta();
    Pass(lateUpdateSystems, [dt](ILateUpdateSystem* s) { s->OnLateUpdate(dt); });
}

void World::DestroyWorld() {
    for (const auto& s : systems)
        s->OnDestroy();
    // The pointer lists are emptied before their owner, so they never hold pointers to freed
    // systems.
    updateSystems.clear();
    fixedUpdateSystems.clear();
    lateUpdateSystems.clear();
    systems.clear();
    ++version_;
}

}  // namespace Fennel
