#pragma once
// Fits its own UI rect to the screen's safe area, by its anchors. It does so by
// itself only on phones whose screens have notches of that kind (the iPhone
// build); elsewhere it acts when asked.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class UiRect;
}

namespace CommonFennelHC {

class SafeAreaFixer : public Engine::Component {
public:
    Engine::Ref<Engine::UiRect> targetRectTran;  // its own rect, filled by FixToSafeArea
    Engine::Vec2i screenSize{0};                 // the display's width and height in pixels
    Engine::Vec4 safeAreaRect{0.0f};             // x, y, width, height in pixels, as last read

    void ReferenceSafeAreaRect();
    void FixToSafeArea();

    template <class V>
    void Fields(V&) {}

protected:
    void OnCreate() override;
};

}  // namespace CommonFennelHC
