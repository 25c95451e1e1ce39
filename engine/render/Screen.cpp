#include "engine/render/Screen.h"

#include <algorithm>

namespace Engine {
namespace {

struct ScreenState {
    int width = 720;
    int height = 1280;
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

void Screen::SetSize(int width, int height) {
    S().width = std::max(1, width);
    S().height = std::max(1, height);
}

void Screen::Reset() {
    S() = ScreenState{};
}

}  // namespace Engine
