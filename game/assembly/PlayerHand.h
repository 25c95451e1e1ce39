#pragma once
// A player's finger on the screen, as every driver of the game places it (the
// script runner, the soak, the tests and the drag benchmark): the camera pointer
// rays go through, where it shows a world point, where a finger presses a block,
// and where the finger must go for a pressed block to land on a grid cell.

#include "engine/math/Math.h"

namespace Engine {
class Camera;
class SceneObject;
}  // namespace Engine

namespace Fennel {

class Block2D;

namespace PlayerHand {

// The GUI camera of the registered Main; null when there is none.
Engine::Camera* GuiCamera();
// A world point in screen pixels, (0, 0) bottom left, through the GUI camera
// (the origin when there is none).
Engine::Vec2 ScreenOf(Engine::Vec3 world);
bool IsOnScreen(Engine::Vec2 pixel);
// Where a finger presses a block: the middle of its collider (what catches the
// press), or its anchor when it has none.
Engine::Vec3 GrabPoint(const Block2D& block);
// The block that a press reaching `target` (what the pointer's ray found) takes:
// the block itself, or the block the hit area over its stock slot hands the press
// to; null for anything else (an empty slot among them).
Block2D* BlockPressedAt(Engine::SceneObject* target);
// Where the finger that pressed `block` at its grab point must be for the
// block's anchor to follow onto `world` (the block keeps its offset to the finger).
Engine::Vec2 FingerFor(const Block2D& block, Engine::Vec3 world);

}  // namespace PlayerHand
}  // namespace Fennel
