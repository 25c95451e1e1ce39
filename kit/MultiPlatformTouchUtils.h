#pragma once
// Touch queries that answer alike for fingers and for the desktop mouse. While
// no finger of a touch device is down, the left mouse button stands in for the
// first finger: Began when it goes down, Moved every frame it is held (so a
// held mouse is never Stationary), Ended when it goes up. Device fingers, when
// there are any, are read from the engine's touches with their own phases.
//
// GetTouchWithGUI hides a touch that began over a UI element for its whole
// life: the UI test is made once, when the touch begins.

#include "kit/TouchInfo.h"

#include "engine/math/Math.h"

namespace CommonFennelHC {

class MultiPlatformTouchUtils {
public:
    static inline Engine::Vec3 TouchPosition{0.0f};     // last device position returned
    static inline Engine::Vec3 PreviousPosition{0.0f};  // last mouse position returned
    static inline bool isObjCovering = false;           // the last touch began over a UI element

    // True while the mouse stands in for the first finger (no device finger is down).
    static bool IsEditorMouse();
    static int touchCount();
    static TouchInfo GetTouch(int i);
    static TouchInfo GetTouchWithGUI(int i);
    // Asks the UI whether pointer `fingerId` (-1: the first touch or the mouse) is over an element.
    static void checkObjCovering(int fingerId = -1);
    // Screen pixels (x, y, 0); zero for a touch that is not there.
    static Engine::Vec3 GetTouchPosition(int i);
};

}  // namespace CommonFennelHC
