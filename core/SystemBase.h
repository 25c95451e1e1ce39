#pragma once
// Systems hold the game's rules. They subscribe to channels in their constructors
// and unsubscribe in OnDestroy; the update interfaces give them per-frame,
// per-physics-step or after-frame calls from the World.

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/util/TypeKey.h"

namespace Fennel {

class SystemBase {
public:
    virtual ~SystemBase() = default;
    virtual void OnDestroy() {}
};

class IUpdateSystem {
public:
    virtual ~IUpdateSystem() = default;
    // deltaTime: the frame's scaled time step in seconds.
    virtual void OnUpdate(float deltaTime) = 0;
};

class IFixedUpdateSystem {
public:
    virtual ~IFixedUpdateSystem() = default;
    // deltaTime: the physics step in seconds.
    virtual void OnFixedUpdate(float deltaTime) = 0;
};

class ILateUpdateSystem {
public:
    virtual ~ILateUpdateSystem() = default;
    // deltaTime: the frame's scaled time step in seconds.
    virtual void OnLateUpdate(float deltaTime) = 0;
};

// A system type as the World's AddSystems takes it: its identity and, for types
// derived from SystemBase, how to construct one with its parameterless constructor.
struct SystemType {
    std::type_index type;
    std::string name;
    std::unique_ptr<SystemBase> (*create)() = nullptr;

    template <class T>
    static SystemType Of() {
        SystemType t{std::type_index(typeid(T)), Engine::TypeName<T>(), nullptr};
        if constexpr (std::is_base_of_v<SystemBase, T>) {
            t.create = []() -> std::unique_ptr<SystemBase> { return std::make_unique<T>(); };
        }
        return t;
    }
};

}  // namespace Fennel
