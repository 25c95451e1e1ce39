/*
 * Numbers the UI states and gives each number its text name.
 */
#pragma once

#include "engine/scene/Fields.h"

#include <cstdint>

namespace Fennel {

enum class UIState : int32_t { Start = 0, Win = 1, Lose = 2, None = 3, Race = 4 };

}  // namespace Fennel

template <>
struct Engine::EnumNames<Fennel::UIState> {
    // A value added to the enum needs its entry here.
    static constexpr EnumEntry entries[] = {{0, "Start"}, {1, "Win"}, {2, "Lose"}, {3, "None"}, {4, "Race"}};
};
