#include "engine/scene/ComponentRegistry.h"

#include "engine/scene/Transform.h"

namespace Engine {

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

ComponentType& ComponentRegistry::Add(ComponentType type) {
    for (ComponentType& t : types_) {
        if (t.name == type.name) {
            t = std::move(type);
            return t;
        }
    }
    types_.push_back(std::move(type));
    return types_.back();
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    for (const ComponentType& t : types_) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(TypeKey key) const {
    for (const ComponentType& t : types_) {
        if (t.key == key) return &t;
    }
    return nullptr;
}

std::string ComponentRegistry::NameOf(TypeKey key) const {
    if (key == TypeKeyOf<SceneObject>()) return "object";
    if (key == TypeKeyOf<Transform>()) return "transform";
    const ComponentType* t = Find(key);
    return t ? t->name : std::string("an unregistered component type");
}

void* ComponentRegistry::Cast(void* self, TypeKey exact, TypeKey want) const {
    if (exact == want) return self;
    const ComponentType* t = Find(exact);
    if (!t) return nullptr;
    for (const auto& [base, convert] : t->bases) {
        if (base == want) return convert(self);
    }
    return nullptr;
}

}  // namespace Engine
