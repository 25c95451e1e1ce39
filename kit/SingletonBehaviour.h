#pragma once
// A scene component of which one instance is registered: the first created
// stays, a later one destroys itself (its object remains). Instance searches the
// scene when nothing is registered and logs an error when nothing is found.

#include "engine/log/Log.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/util/TypeKey.h"

#include <string>

namespace CommonFennelHC {

// T's full name, namespaces joined by '.'.
std::string FullTypeName(const std::string& demangled);

template <class T>
class SingletonBehaviour : public Engine::Component {
public:
    static T* Instance() {
        if (!instance) {
            Engine::Scene* scene = Engine::Scene::Active();
            instance = scene ? scene->FindObjectOfType<T>() : nullptr;
            if (!instance) {
                Engine::Log::Error(FullTypeName(Engine::TypeName<T>()) +
                                   "をアタッチしているシーンオブジェクトがありません");
            }
        }
        return instance.Get();
    }

    // Registers this component if none is; destroys it when another one is registered.
    bool CheckInstance() {
        if (!instance) {
            instance = static_cast<T*>(this);
            return true;
        }
        if (Instance() == static_cast<T*>(this)) return true;
        Engine::Destroy(*this);
        return false;
    }

protected:
    void OnCreate() override { CheckInstance(); }

    static inline Engine::Ref<T> instance;
};

}  // namespace CommonFennelHC
