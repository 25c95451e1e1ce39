#pragma once
// Ref<T>: the way to hold a scene object, a transform or a component across
// frames. It tests false once its referent has been destroyed and never dangles.
// It works with a T that is only declared: copying, testing, Object() and
// GetTransform() need no definition of T; making one from a T* and using -> do.

#include "engine/scene/Handle.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Engine {

class Component;
class SceneObject;
class Transform;

Handle HandleOf(const Component* component);
Handle HandleOf(const SceneObject* object);
Handle HandleOf(const Transform* transform);
Transform* TransformOf(SceneObject* object);
[[noreturn]] void ThrowMissingReference(const char* what);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U = T>
    Ref(U* ptr) : ptr_(ptr), handle_(ptr ? HandleOf(ptr) : Handle{}) {}

    // For loaders that resolved a handle to an entity of exactly type T.
    static Ref FromHandle(Handle handle, T* ptr) {
        Ref r;
        r.handle_ = handle;
        r.ptr_ = ptr;
        return r;
    }

    explicit operator bool() const { return ptr_ != nullptr && HandleTable::Alive(handle_); }
    T* Get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    // The scene object that is, or carries, the referent; null once destroyed.
    SceneObject* Object() const {
        const HandleTable::Slot* slot = HandleTable::Find(handle_);
        return slot ? slot->object : nullptr;
    }
    Transform* GetTransform() const {
        SceneObject* o = Object();
        return o ? TransformOf(o) : nullptr;
    }
    Handle GetHandle() const { return handle_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* Checked() const {
        if (!*this)
            ThrowMissingReference(ptr_ ? "the referenced object has been destroyed"
                                       : "the reference is empty");
        return ptr_;
    }

    T* ptr_ = nullptr;
    Handle handle_;
};

}  // namespace Engine
