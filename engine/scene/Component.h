#pragma once
// Base of everything attached to a scene object. The engine calls the virtual
// callbacks below; none reaches a disabled component or one whose object is not
// active in the hierarchy. An exception thrown by a callback ends that callback
// only: the engine logs it as an error line and goes on with the next one.
//
// Lifecycle: OnCreate runs once, when the object is (or first becomes) active;
// OnEnable/OnDisable follow every change of "active and enabled"; OnStart runs
// before the component's first frame; OnDestroy runs at the end of the frame in
// which destruction was requested, for components that were created.

#include "engine/routine/Routine.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Ref.h"
#include "engine/util/BlockPool.h"

#include <cstdint>
#include <string>

namespace Engine {

class Scene;
class SceneObject;
class Transform;
class Collider;
struct Collision;
struct PointerEvent;

// Per-frame callbacks a component asks for in its constructor.
enum FrameCallback : uint32_t {
    kUpdate = 1u << 0,
    kFixedUpdate = 1u << 1,
    kLateUpdate = 1u << 2,
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Components come and go during play (a wreck gives each block a body):
    // their memory is kept for the next ones.
    static void* operator new(size_t bytes) { return BlockPool::Allocate(bytes); }
    static void operator delete(void* p, size_t bytes) noexcept { BlockPool::Free(p, bytes); }

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Created, enabled and on an object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool IsCreated() const { return created_; }
    bool IsDestroyRequested() const { return destroyRequested_; }
    Handle GetHandle() const { return handle_; }
    const std::string& TypeName() const { return *typeName_; }
    TypeKey ExactType() const { return type_; }

    template <class T>
    T* GetComponent() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Among components created together (one instantiation), lower values have
    // their creation step first.
    virtual int CreationOrder() const { return 0; }

    // Editor-style validation, run by loaders after fields are set.
    virtual void OnEdited() {}
    // Development drawing, when debug drawing is switched on.
    virtual void OnDebugDraw() {}

    // Physics events, sent after each physics step to live components of the
    // objects concerned (see engine/physics).
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }

    // Pointer events from the pointer dispatcher (see engine/ui): down goes to the
    // top-most target under the pointer; drags, up and click to the one that got the down.
    virtual void OnPointerDown(const PointerEvent& e) { (void)e; }
    virtual void OnBeginDrag(const PointerEvent& e) { (void)e; }
    virtual void OnDrag(const PointerEvent& e) { (void)e; }
    virtual void OnEndDrag(const PointerEvent& e) { (void)e; }
    virtual void OnPointerUp(const PointerEvent& e) { (void)e; }
    virtual void OnPointerClick(const PointerEvent& e) { (void)e; }

    // The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool paused) { (void)paused; }

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    // The object, or one of its ancestors, got a new parent.
    virtual void OnTransformParentChanged() {}

    // Call from the constructor with FrameCallback bits.
    void ReceiveFrameCallbacks(uint32_t mask) { frameCallbacks_ = mask; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class RoutineScheduler;

    bool Live() const;

    SceneObject* object_ = nullptr;
    Handle handle_;
    const std::string* typeName_ = nullptr;
    TypeKey type_ = nullptr;  // the exact type, as attached
    uint32_t frameCallbacks_ = 0;
    uint32_t routineCount_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool enabledDelivered_ = false;  // OnEnable delivered and not yet undone
    bool started_ = false;
    bool startQueued_ = false;
    bool createQueued_ = false;
    bool destroyRequested_ = false;
};

}  // namespace Engine
