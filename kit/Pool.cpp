/*
 * Keeps a list of references to reusable scene objects under one parent. Init must run before Add,
 * which needs the parent and the hiding place. Get and GetCount first drop entries that have been
 * destroyed, so neither offers nor counts them.
 */
#include "kit/Pool.h"

#include "engine/scene/Scene.h"

#include <stdexcept>

namespace CommonFennelHC {

void Pool::Init(const std::string& parentName, Engine::Vec3 hide) {
    Engine::Scene* scene = Engine::Scene::Active();
    if (scene == nullptr) throw std::logic_error("Pool::Init needs an active scene");
    Engine::SceneObject* parent = nullptr;
    for (const auto& o : scene->Objects()) {
        if (o->Name() == parentName && o->IsActiveInHierarchy() && !o->IsDestroyRequested()) {
            parent = o.get();
            break;
        }
    }
    if (parent == nullptr) parent = &scene->CreateObject(parentName);
    parentTran = &parent->GetTransform();
    hideLoc = hide;
    // Only the references are dropped; instances from an earlier Init are not destroyed here.
    list.clear();
}

void Pool::Add(Engine::SceneObject& obj) {
    obj.GetTransform().SetParent(parentTran.Get());
    obj.SetActive(false);
    obj.GetTransform().SetPosition(hideLoc);
    list.emplace_back(&obj);
}

void Pool::Remove(const Engine::SceneObject& obj) {
    // Ends the pool's tracking only; destroying the object is left to the caller.
    std::erase_if(list, [&](const Engine::Ref<Engine::SceneObject>& r) { return r.Get() == &obj; });
}

Engine::SceneObject* Pool::Get() {
    // Must come before the loop, which dereferences every entry without a null check.
    ForgetDestroyed();
    for (const auto& r : list) {
        if (!r->ActiveSelf()) return r.Get();
    }
    return nullptr;
}

int Pool::GetCount() {
    ForgetDestroyed();
    return static_cast<int>(list.size());
}

void Pool::ForgetDestroyed() {
    std::erase_if(list,
                  [](const Engine::Ref<Engine::SceneObject>& r) { return !r || r->IsDestroyRequested(); });
}

}  // namespace CommonFennelHC
