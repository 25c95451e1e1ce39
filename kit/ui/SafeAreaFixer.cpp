/*
 * Turns the screen's safe area from pixels into anchor fractions and sets them on the component's
 * own rect. ReferenceSafeAreaRect must run before FixToSafeArea, which uses the stored area.
 */
#include "kit/ui/SafeAreaFixer.h"

#include "engine/platform/Platform.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace CommonFennelHC {

void SafeAreaFixer::OnCreate() {
    if constexpr (Engine::CurrentPlatform() == Engine::PlatformKind::IPhone) {
        ReferenceSafeAreaRect();
        FixToSafeArea();
    }
}

void SafeAreaFixer::ReferenceSafeAreaRect() {
    safeAreaRect = Engine::Screen::SafeArea();
}

void SafeAreaFixer::FixToSafeArea() {
    targetRectTran = GetComponent<Engine::UiRect>();
    screenSize = {Engine::Screen::Width(), Engine::Screen::Height()};
    Engine::UiRect* rect = targetRectTran.Get();
    if (!rect) return;
    float w = static_cast<float>(screenSize.x), h = static_cast<float>(screenSize.y);
    const Engine::Vec4& a = safeAreaRect;
    // On a 1000 by 2000 screen, an area at (0, 100) sized 1000 by 1800 gives anchors (0, 0.05) and
    // (1, 0.95).
    rect->SetAnchors({a.x / w, a.y / h}, {(a.x + a.z) / w, (a.y + a.w) / h});
}

}  // namespace CommonFennelHC
