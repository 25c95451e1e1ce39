#pragma once
// A node of the scene: name, layer (0..31), tag, active flag, its Transform and
// its components. Created and destroyed through its Scene; destruction is
// deferred to the end of the frame and takes the children and components along.

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"
#include "engine/util/TypeKey.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

class Scene;

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    // Counts layer changes of all objects, so caches of layers can tell they are current.
    static uint64_t LayerChanges() { return layerChanges_; }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene& GetScene() const { return *scene_; }
    Handle GetHandle() const { return handle_; }
    bool IsDestroyRequested() const { return destroyRequested_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned), static_cast<void*>(&ref), TypeKeyOf<T>(), &Engine::TypeName<T>());
        return ref;
    }

    // First component that is a T (or derives from it), in the order added.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroyRequested_) continue;
            if (T* t = As<T>(*c)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (c->destroyRequested_) continue;
            if (T* t = As<T>(*c)) out.push_back(t);
        }
    }
    // The component of exactly type T, found without T's definition (for code
    // that holds game types it cannot see by Ref only).
    template <class T>
    Ref<T> ExactComponent() const {
        for (const auto& c : components_) {
            if (c->destroyRequested_) continue;
            const HandleTable::Slot* slot = HandleTable::Find(c->GetHandle());
            if (slot && slot->type == TypeKeyOf<T>())
                return Ref<T>::FromHandle(c->GetHandle(), static_cast<T*>(slot->self));
        }
        return {};
    }
    // Depth-first from this object; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object, then each parent in turn.
    template <class T>
    T* GetComponentInParent() const;

    // From the block pool: components are added mid-race (a wreck gives each block a body).
    using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;
    const ComponentList& Components() const { return components_; }
    SceneObject* Parent() const;

    // A final type is matched by its exact type key: no walk of the class
    // hierarchy, which the layout and the car rules ask for many times a frame.
    template <class T>
    static T* As(Component& c) {
        if constexpr (std::is_final_v<T>) {
            return c.type_ == TypeKeyOf<T>() ? static_cast<T*>(&c) : nullptr;
        } else {
            return dynamic_cast<T*>(&c);
        }
    }

private:
    friend class Scene;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component, void* self, TypeKey type, const std::string* typeName);
    void OnParentChanged();
    void NotifyParentChanged();
    void RefreshActiveInHierarchy();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    static inline uint64_t layerChanges_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool destroyed_ = false;
    Transform transform_;
    ComponentList components_;
    Handle handle_;
};

// Asked of every component in every pass: defined here to be inlined there.
inline bool Component::Live() const {
    return created_ && enabled_ && !destroyRequested_ && object_->IsActiveInHierarchy();
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children()) {
        if (T* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_.Children())
        child->Object().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o != nullptr; o = o->Parent()) {
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace Engine
