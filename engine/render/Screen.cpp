/*
 * Keeps the screen's size, safe area and quality settings in one static object, reached through
 * State().
 */
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

struct ScreenState {
    int width = 720;
    int height = 1280;
    Vec4 safeArea{0.0f, 0.0f, 720.0f, 1280.0f};
    float renderScale = 1.0f;
    bool reducedShadows = false;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::Width() {
    return State().width;
}
int Screen::Height() {
    return State().height;
}

Vec4 Screen::SafeArea() {
    return State().safeArea;
}
void Screen::SetSafeArea(Vec4 area) {
    State().safeArea = area;
}

float Screen::RenderScale() {
    return State().renderScale;
}
void Screen::SetRenderScale(float scale) {
    // std::clamp would let NaN through, so non-finite values become 1 first; 0.1 is raised to 0.25
    // and 2 lowered to 1.
    State().renderScale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
}

bool Screen::ReducedShadows() {
    return State().reducedShadows;
}
void Screen::SetReducedShadows(bool reduced) {
    State().reducedShadows = reduced;
}

void Screen::SetSize(int width, int height) {
    State().width = std::max(1, width);
    // At least 1, so that AspectRatio never divides by zero.
    State().height = std::max(1, height);
    // This discards an earlier SetSafeArea, so a platform's own area must be set after the size.
    State().safeArea = {0.0f, 0.0f, float(State().width), float(State().height)};
}

void Screen::Reset() {
    State() = ScreenState{};
}

}  // namespace Engine
