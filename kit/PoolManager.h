#pragma once
// Owns one Pool of one template: fills it a few instances per frame after
// InitRoutine, hands out idle instances (making new ones up to countMax), and
// every checkSpan seconds destroys one surplus idle instance until the pool is
// back at countPreInit. Active instances are never destroyed.

#include "kit/Pool.h"
#include "kit/PoolSetting.h"

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/TemplateRef.h"

#include <functional>
#include <memory>

namespace CommonFennelHC {

class PoolManager : public Engine::Component {
public:
    using Callback = std::function<void()>;

    Engine::TemplateRef sourceTemplate;
    std::unique_ptr<Pool> pool;  // made by InitRoutine's first step
    PoolSetting poolSetting;

    template <class V>
    void Fields(V& v) {
        v("sourceTemplate", sourceTemplate);
        v("poolSetting", poolSetting);
    }

    // Starts filling (the first instances are made at once); `cb` runs when the
    // pool holds countPreInit instances. No setting (null): PoolSetting::Default().
    Engine::RoutineHandle InitRoutine(const PoolSetting* setting = nullptr, Callback cb = {});
    // An idle instance (still inactive), or null with a warning when the pool is
    // not initialised or every instance is in use and the limit is reached.
    Engine::SceneObject* Get();
    Engine::Transform* GetTranParent() const { return pool ? pool->GetTranParent() : nullptr; }

private:
    static Engine::Routine FillRoutine(PoolManager* self, Callback cb);
    static Engine::Routine TrimRoutine(PoolManager* self);
    Engine::SceneObject* CreateInstance();
};

}  // namespace CommonFennelHC
