#include "engine/render/Screen.h"

#include <algorithm>

namespace Engine {
namespace {

struct ScreenState {
    int width = 720;
    int height = 1280;
    Vec4 safeArea{0.0f, 0.0f, 720.0f, 1280.0f};
};

ScreenState& S() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::Width() {
    return S().width;
}
int Screen::Height() {
    return S().height;
}

Vec4 Screen::SafeArea() {
    return S().safeArea;
}
void Screen::SetSafeArea(Vec4 area) {
    S().safeArea = area;
}

void Screen::SetSize(int width, int height) {
    S().width = std::max(1, width);
    S().height = std::max(1, height);
    S().safeArea = {0.0f, 0.0f, float(S().width), float(S().height)};
}

void Screen::Reset() {
    S() = ScreenState{};
}

}  // namespace Engine
