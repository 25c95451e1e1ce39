#pragma once

#include "engine/scene/Fields.h"

#include <cstdint>

namespace Fennel {

// What a block does to the car it is on.
enum class BlockType : int32_t {
    Normal = 0,
    Wing = 1,
    SmallWheel = 2,
    LargeWheel = 3,
    Jet = 4,
    Minifig = 5,  // the driver: the root of a car's connectivity
    Ship = 6,
    Caterpillar = 7,
    PropellarUp = 8,
    PropellarFront = 9,
    Glider = 10,
};

enum class BlockState : int32_t { InStock = 0, OnGrid = 1 };

}  // namespace Fennel

template <>
struct Engine::EnumNames<Fennel::BlockType> {
    static constexpr EnumEntry entries[] = {
        {0, "Normal"},      {1, "Wing"},           {2, "SmallWheel"}, {3, "LargeWheel"},
        {4, "Jet"},         {5, "Minifig"},        {6, "Ship"},       {7, "Caterpillar"},
        {8, "PropellarUp"}, {9, "PropellarFront"}, {10, "Glider"},
    };
};

template <>
struct Engine::EnumNames<Fennel::BlockState> {
    static constexpr EnumEntry entries[] = {{0, "InStock"}, {1, "OnGrid"}};
};
