#pragma once
// Component types by name, for the template loader and the writers. Each module
// registers its own types from an explicit function (RegisterXxxComponents) that
// the application or a test calls; nothing registers itself at static
// initialisation.

#include "engine/scene/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/util/TypeKey.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

struct ComponentType {
    std::string name;
    TypeKey key = nullptr;
    Component& (*add)(SceneObject&) = nullptr;
    void (*fields)(Component&, FieldVisitor&) = nullptr;
    // Base types a reference may be declared as, with the pointer conversion from
    // the exact type's pointer (a void* to the exact type) to the base's.
    std::vector<std::pair<TypeKey, void* (*)(void*)>> bases;

    template <class Exact, class Base>
    ComponentType& AlsoAs() {
        static_assert(std::is_base_of_v<Base, Exact>);
        bases.emplace_back(TypeKeyOf<Base>(),
                           [](void* self) -> void* { return static_cast<Base*>(static_cast<Exact*>(self)); });
        return *this;
    }
};

class ComponentRegistry {
public:
    // The registry the application and the loader use.
    static ComponentRegistry& Global();

    // Registers T under `name`; a second registration of the same name replaces it.
    template <class T>
    ComponentType& Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
        static_assert(std::is_default_constructible_v<T>, "loadable components need a default constructor");
        ComponentType t;
        t.name = std::move(name);
        t.key = TypeKeyOf<T>();
        t.add = [](SceneObject& o) -> Component& { return o.AddComponent<T>(); };
        if constexpr (FieldRecord<T>) {
            t.fields = [](Component& c, FieldVisitor& v) { static_cast<T&>(c).Fields(v); };
            T probe;
            CheckFieldNames(t.name, [&](FieldVisitor& v) { probe.Fields(v); });
        }
        return Add(std::move(t));
    }

    const ComponentType* Find(std::string_view name) const;
    // A string literal would otherwise pick the TypeKey overload.
    const ComponentType* Find(const char* name) const { return Find(std::string_view(name)); }
    const ComponentType* Find(TypeKey key) const;
    // The name of a registered type, or a placeholder for messages.
    std::string NameOf(TypeKey key) const;
    // Converts a pointer to an entity of exact type `exact` into one to `want`,
    // when `want` is that type or a declared base; null otherwise.
    void* Cast(void* self, TypeKey exact, TypeKey want) const;

    size_t Size() const { return types_.size(); }

private:
    ComponentType& Add(ComponentType type);
    // "type" and "id" name the component in scene data; a field may not use them.
    static void CheckFieldNames(const std::string& typeName, const std::function<void(FieldVisitor&)>& visit);
    std::deque<ComponentType> types_;  // stable addresses
};

}  // namespace Engine
