/*
 * Apply compares the screen's aspect ratio with the threshold, and Switch changes the camera only
 * on a crossing, saving its settings on the way to wide and restoring them on the way back.
 */
#include "engine/render/AspectCamera.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

void AspectCamera::Apply() {
    Switch(Screen::AspectRatio() >= minAspect);
}

void AspectCamera::Switch(bool wide) {
    Camera* camera = GetComponent<Camera>();
    // Without the check for an unchanged state, a second wide call would save the wide settings as
    // the narrow ones. With no camera wide_ stays as it was, so a later call tries again.
    if (wide == wide_ || camera == nullptr) return;
    if (wide) {
        narrowPosition_ = camera->viewportPosition;
        narrowSize_ = camera->viewportSize;
        narrowOrthographicSize_ = camera->orthographicSize;
        camera->viewportPosition = viewportPosition;
        camera->viewportSize = viewportSize;
        if (orthographicSize > 0.0f) camera->orthographicSize = orthographicSize;
    } else {
        camera->viewportPosition = narrowPosition_;
        camera->viewportSize = narrowSize_;
        camera->orthographicSize = narrowOrthographicSize_;
    }
    wide_ = wide;
}

}  // namespace Engine
