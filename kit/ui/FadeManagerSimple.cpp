/*
 * Builds a fade screen in code on the first Instance call: a canvas object with one child image
 * stretched over it. Later calls return the same component for as long as the stored reference
 * holds, and the fading itself is inherited from FadeManagerBase.
 */
#include "kit/ui/FadeManagerSimple.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace CommonFennelHC {

FadeManagerSimple* FadeManagerSimple::Instance() {
    if (instance) return instance.Get();
    Engine::SceneObject& o = Engine::CreateObject("SimpleFadeCanvas");
    FadeManagerSimple& fade = o.AddComponent<FadeManagerSimple>();
    instance = &fade;
    fade.setupCompnent();
    return &fade;
}

void FadeManagerSimple::setupCompnent() {
    Engine::SceneObject& o = Object();
    Engine::Canvas& canvas = o.AddComponent<Engine::Canvas>();
    canvas.sortingOrder = 900;  // in front of ordinary UI
    Engine::CanvasScaler& scaler = o.AddComponent<Engine::CanvasScaler>();
    scaler.scaleMode = Engine::UiScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {750.0f, 1335.0f};
    scaler.matchWidthOrHeight = 0.0f;
    Engine::SceneObject& front = Engine::CreateObject("FadeFrontImage", &o.GetTransform());
    Engine::UiImage& img = front.AddComponent<Engine::UiImage>();
    img.colour = {0.0f, 0.0f, 0.0f, 1.0f};
    Engine::UiRect& rect = img.Rect();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.Stretch();  // size delta 0, offsets 0: the whole canvas
    image = &img;
    img.raycastTarget = true;
    // AlphaRoutine tests setColor, not the image, for the end of a fade. Left at its default alpha
    // of 0, the first Open would count as already finished and end after one tick.
    setColor = img.colour;
}

}  // namespace CommonFennelHC
