#pragma once
// Collision layers and the tag the game's code tests. Ray casts select layers
// with a mask that has bit n set for layer n.

#include <cstdint>

namespace Fennel::Definitions {

inline constexpr int Layer_Water = 4;         // water trigger volumes
inline constexpr int Layer_DragArea = 10;     // the surface pointer rays hit on the canvas
inline constexpr int Layer_GoalLine = 11;     // the goal-line trigger volume
inline constexpr int Layer_Ground = 12;       // ground colliders
inline constexpr int Layer_RoughRoad = 13;    // rough-road trigger volumes
inline constexpr int Layer_FollowFloor = 15;  // follow-floor trigger volumes
inline constexpr int Layer_Canvas3D = 18;     // grid lines on the 3D canvas
inline constexpr const char* Tag_CrashArea = "CrashArea";

constexpr uint32_t MaskOf(int layer) {
    return 1u << layer;
}
inline constexpr uint32_t Mask_DragArea = MaskOf(Layer_DragArea);                     // 1024
inline constexpr uint32_t Mask_Ground = MaskOf(Layer_Ground);                         // 4096
inline constexpr uint32_t Mask_Surface = MaskOf(Layer_Ground) | MaskOf(Layer_Water);  // 4112

}  // namespace Fennel::Definitions
