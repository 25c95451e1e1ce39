#pragma once
// The process-wide holder of the event catalogue and the entity registry.
// Events() and Entities() need Init() to have run; they create nothing.

#include "core/EntityManager.h"
#include "core/GameEvent.h"

#include <memory>

namespace Fennel {

class Singleton {
public:
    // Creates a new Singleton and resets it: every earlier listener and registration is dropped.
    static void Init();
    static Singleton* Instance() { return instance.get(); }
    static GameEvent& Events();
    static EntityManager& Entities();

    // Replaces the catalogue and the registry with new, empty ones.
    void Reset();

private:
    static std::unique_ptr<Singleton> instance;
    std::unique_ptr<GameEvent> gameEvent;
    std::unique_ptr<EntityManager> entityManager;
};

}  // namespace Fennel
