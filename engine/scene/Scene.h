#pragma once
// The set of live scene objects, their lifecycle and the per-frame passes over
// their components. Destruction requested during a frame happens in
// FlushDestroyed, at the end of the frame: until then the object is still found.

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/util/StableSort.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that free helpers (Engine::CreateObject, ...) act on.
    static Scene* Active();
    static void SetActive(Scene* scene);

    // A new active object at the origin, as last child of `parent` (or at the top level).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Carries out the requested destructions: OnDisable and OnDestroy of every
    // component of every object concerned first, then the objects go.
    void FlushDestroyed();

    // Components attached while a batch is open have their creation steps run
    // together when it closes, ordered by CreationOrder (stable). Batches nest.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();

    // The frame passes, in the order the engine loop calls them.
    void RunStarts();
    void FixedUpdate();
    void Update();
    void LateUpdate();
    RoutineScheduler& Routines() { return routines_; }
    // Tells every live component that the application was paused or resumed.
    void BroadcastApplicationPause(bool paused);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->destroyed_ || (!includeInactive && !o->IsActiveInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->destroyed_ || (!includeInactive && !o->IsActiveInHierarchy())) continue;
            o->GetComponents<T>(out);
        }
    }
    // First top-level or nested object with this name, in creation order.
    SceneObject* FindObject(std::string_view name) const;

    size_t ObjectCount() const;
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
    // Changes whenever a component is added to or removed from the scene (an
    // object's destruction included), and differs between scenes: a list of
    // components found by type stays right while it is unchanged.
    uint64_t MakeUp() const { return makeUp_; }

    // Runs a callback; an exception ends it and is logged as an error line that
    // names the component, its object and the step.
    template <class F>
    static void Guard(const Component& c, const char* step, F&& f) {
        try {
            f();
        } catch (...) {
            ReportException(c, step, std::current_exception());
        }
    }
    static void ReportException(const Component& c, const char* step, std::exception_ptr error);

private:
    friend class SceneObject;
    friend class Component;

    void Attached(Component& c);
    void Create(Component& c);
    void Activated(SceneObject& o);
    void Deactivated(SceneObject& o);
    void EnabledChanged(Component& c);
    void DestroyObjectNow(SceneObject& o);
    void DestroyComponentNow(Component& c);
    void Forget(Component& c);
    void Pass(std::vector<Component*>& list, void (Component::*step)(), const char* name);
    void CompactLists();
    void KeepRoomInLists();
    void MakeUpChanged();

    struct PendingDestroy {
        SceneObject* object;
        Component* component;
        Handle handle;
    };

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> updates_, fixedUpdates_, lateUpdates_;
    std::vector<Component*> pendingStarts_;
    std::vector<Component*> startsWaiting_, startsRound_;  // RunStarts' lists, kept for their storage
    bool startsMayBeDue_ =
        false;  // a start was queued, or something was activated or enabled, since RunStarts
    std::vector<Component*> pendingCreates_;
    std::vector<Component*> creating_;  // EndBatch's list, kept for its storage
    std::vector<KeyedItem<Component*>> creationSort_;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<PendingDestroy> destroyBatch_;  // FlushDestroyed's, kept for its storage
    RoutineScheduler routines_;
    int batchDepth_ = 0;
    int passDepth_ = 0;
    bool listsDirty_ = false;
    bool objectsDirty_ = false;
    uint64_t makeUp_ = 0;
};

// In the active scene; throws std::logic_error when there is none.
SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
inline void Destroy(SceneObject& object) {
    object.GetScene().Destroy(object);
}
inline void Destroy(Component& component) {
    component.GetScene().Destroy(component);
}

// Opens a creation batch for its lifetime.
class CreationBatch {
public:
    explicit CreationBatch(Scene& scene) : scene_(scene) { scene_.BeginBatch(); }
    ~CreationBatch() { scene_.EndBatch(); }
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

private:
    Scene& scene_;
};

}  // namespace Engine
