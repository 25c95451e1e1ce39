#pragma once
// The instances of one template kept for reuse. An instance's active flag is the
// only record of whether it is in use: the pool hands out inactive ones, the
// user activates what it gets and deactivates it to give it back.

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

namespace Engine {
class SceneObject;
class Transform;
}  // namespace Engine

namespace CommonFennelHC {

class Pool {
public:
    std::vector<Engine::Ref<Engine::SceneObject>> list;  // every instance owned, in creation order
    Engine::Ref<Engine::Transform> parentTran;           // where the instances live
    Engine::Vec3 hideLoc{0.0f};                          // world position of newly added instances

    // Takes the active object named `parentName`, or makes an empty one.
    void Init(const std::string& parentName, Engine::Vec3 hideLoc);
    // Parents `obj` under the pool's object, deactivates it and moves it out of sight.
    void Add(Engine::SceneObject& obj);
    void Remove(const Engine::SceneObject& obj);
    // The first idle (inactive) instance, or null when all are in use.
    Engine::SceneObject* Get();
    int GetCount();
    Engine::Transform* GetTranParent() const { return parentTran.Get(); }

private:
    // Instances destroyed by someone else are no longer owned.
    void ForgetDestroyed();
};

}  // namespace CommonFennelHC
