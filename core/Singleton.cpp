/*
 * Owns the one instance through which the event catalogue and the entity registry are reached.
 */
#include "core/Singleton.h"

#include <stdexcept>

namespace Fennel {

std::unique_ptr<Singleton> Singleton::instance;

void Singleton::Init() {
    auto fresh = std::make_unique<Singleton>();
    fresh->Reset();
    // Assigned only once complete, so if building throws, the earlier instance stays in place.
    instance = std::move(fresh);
}

void Singleton::Reset() {
    // References obtained earlier from Events() or Entities() end here and must be fetched again.
    gameEvent = std::make_unique<GameEvent>();
    entityManager = std::make_unique<EntityManager>();
}

GameEvent& Singleton::Events() {
    if (!instance) throw std::logic_error("Singleton.Events used before Singleton.Init");
    return *instance->gameEvent;
}

EntityManager& Singleton::Entities() {
    if (!instance) throw std::logic_error("Singleton.Entities used before Singleton.Init");
    return *instance->entityManager;
}

}  // namespace Fennel
