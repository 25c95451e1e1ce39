/*
 * Passes a component's requests on to its object and, through that, to the scene and its routine
 * scheduler. The component must already be attached, because object_ starts null and is followed
 * without a check.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

Transform& Component::GetTransform() const {
    return object_->GetTransform();
}
Scene& Component::GetScene() const {
    return object_->GetScene();
}

bool Component::IsActiveAndEnabled() const {
    return Live();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the scene is told, so EnabledChanged sees the new value. Setting the same
    // value again returns above and notifies nobody.
    enabled_ = enabled;
    GetScene().EnabledChanged(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetScene().Routines().Start(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
    GetScene().Routines().Stop(handle);
}
void Component::StopAllRoutines() {
    GetScene().Routines().StopAllHostedBy(*this);
}

Handle HandleOf(const Component* component) {
    return component->GetHandle();
}
Handle HandleOf(const SceneObject* object) {
    return object->GetHandle();
}
Handle HandleOf(const Transform* transform) {
    // A transform has no handle of its own here: it shares its object's.
    return transform->Object().GetHandle();
}
Transform* TransformOf(SceneObject* object) {
    return &object->GetTransform();
}

void ThrowMissingReference(const char* what) {
    throw std::logic_error(std::string("missing reference: ") + what);
}

}  // namespace Engine
