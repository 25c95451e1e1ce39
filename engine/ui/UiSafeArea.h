#pragma once
// Fits the UI rect on its object to the screen's safe area (Screen::SafeArea:
// the part no notch or rounded corner covers), so what lies inside stays usable
// on any screen. The object's rect is stretched over its parent, which should
// cover the screen; the insets follow the safe area every frame.

#include "engine/scene/Component.h"

namespace Engine {

class UiSafeArea final : public Component {
public:
    UiSafeArea() { ReceiveFrameCallbacks(kUpdate); }

    template <class V>
    void Fields(V&) {}

    // Insets the rect now.
    void Apply();

protected:
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
};

}  // namespace Engine
