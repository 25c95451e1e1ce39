#pragma once
// The size of the screen the game draws to, in pixels. The window host keeps it
// current (it follows resizes); headless runs set it themselves so that
// aspect-ratio decisions work the same without a window. Plain statics: readable
// from anywhere, no platform headers. (Frame pacing is Engine::FrameRate.)

#include "engine/math/Math.h"

namespace Engine {

class Screen {
public:
    static int Width();   // pixels
    static int Height();  // pixels
    static float AspectRatio() { return static_cast<float>(Width()) / static_cast<float>(Height()); }
    // Sizes below one pixel are raised to one. The safe area follows a size change
    // to cover the whole screen.
    static void SetSize(int width, int height);

    // The part of the screen not covered by notches or rounded corners, in pixels:
    // x, y of its bottom-left corner, width, height. The whole screen where the
    // platform reports nothing else.
    static Vec4 SafeArea();
    static void SetSafeArea(Vec4 area);

    // The share of the screen's resolution the 3D view is drawn at, 0.25 to 1
    // (the UI is always drawn at full resolution): a setting for slower devices.
    static float RenderScale();
    static void SetRenderScale(float scale);
    // Shadows of less detail, the other setting for slower devices: a shadow
    // map of half the side, read with one filtered tap where it takes four.
    static bool ReducedShadows();
    static void SetReducedShadows(bool reduced);

    // Back to 720x1280 portrait at full resolution.
    static void Reset();
};

}  // namespace Engine
