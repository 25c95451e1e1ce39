#pragma once
// Common base of the SDK managers: a single instance on a scene object of its
// own, created on first use, with an Init the caller invokes and the engine's
// pause and resume notifications.

#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

#include <string>

namespace CommonSDK {

template <class T>
class SDKManagerBase : public Engine::Component {
public:
    // Creates the manager on first use, on an object named "CommonSDK.<class name>".
    static T& Instance() {
        if (!instance) {
            Engine::SceneObject& o = Engine::CreateObject(std::string("CommonSDK.") + T::ClassName);
            instance = &o.AddComponent<T>();
        }
        return *instance;
    }

    virtual void Init() {}
    virtual void onApplicationPause(bool pauseStatus) { (void)pauseStatus; }

    void OnApplicationPause(bool paused) final { onApplicationPause(paused); }

protected:
    static inline Engine::Ref<T> instance;
};

}  // namespace CommonSDK
