/*
 * Fills a pool from a template over several frames, serves instances from it and slowly shrinks it
 * again. InitRoutine stores the settings and starts the fill, which creates the pool, runs the
 * callback and then starts the trimming. Get reuses an idle instance first and creates one only
 * below the limit.
 */
#include "kit/PoolManager.h"

#include "engine/log/Log.h"
#include "engine/scene/Instantiate.h"

#include <algorithm>

namespace CommonFennelHC {

Engine::RoutineHandle PoolManager::InitRoutine(const PoolSetting* setting, Callback cb) {
    poolSetting = setting ? *setting : PoolSetting::Default();
    return StartRoutine(FillRoutine(this, std::move(cb)));
}

Engine::SceneObject* PoolManager::CreateInstance() {
    Engine::SceneObject* obj = Engine::Instantiate(sourceTemplate, pool->GetTranParent());
    if (obj != nullptr) pool->Add(*obj);
    return obj;
}

Engine::SceneObject* PoolManager::Get() {
    if (!pool) {
        Engine::Log::Warning("プールが初期化完了していない");
        return nullptr;
    }
    if (Engine::SceneObject* idle = pool->Get()) return idle;
    // A countMax of -1 means no limit. With 10, a request is refused once 10 instances exist and
    // none is idle.
    if (poolSetting.countMax != -1 && pool->GetCount() >= poolSetting.countMax) {
        Engine::Log::Warning("許容を超えた数のオブジェクトを生成しようとしています。");
        return nullptr;
    }
    return CreateInstance();
}

Engine::Routine PoolManager::FillRoutine(PoolManager* self, Callback cb) {
    self->pool = std::make_unique<Pool>();
    self->pool->Init(self->poolSetting.parentName, self->poolSetting.hideLocation);
    // A count of zero per frame would never finish filling.
    const int perFrame = std::max(1, self->poolSetting.preInitInstantiateCountPerFrame);
    // Counts attempts, not successes, so a template that fails to instantiate cannot keep the loop
    // running. With countPreInit 5 and 2 per frame, the frames make 2, 2 and 1.
    int created = 0;
    while (true) {
        for (int i = 0; i < perFrame; ++i) {
            self->CreateInstance();
            ++created;
            if (created >= self->poolSetting.countPreInit) break;
        }
        if (created >= self->poolSetting.countPreInit) break;
        co_await Engine::NextFrame();
    }
    if (cb) cb();
    self->StartRoutine(TrimRoutine(self));
}

Engine::Routine PoolManager::TrimRoutine(PoolManager* self) {
    const float span = self->poolSetting.checkSpan;
    while (true) {
        co_await Engine::Wait(span);
        Pool& p = *self->pool;
        // At most one instance goes per span: 8 idle ones with countPreInit 5 take three spans to
        // shrink back.
        if (p.GetCount() <= self->poolSetting.countPreInit) continue;
        if (Engine::SceneObject* idle = p.Get()) {
            // Taken off the list before it is destroyed, so Get cannot hand it out again.
            p.Remove(*idle);
            Engine::Destroy(*idle);
        }
    }
}

}  // namespace CommonFennelHC
