#pragma once
// What the game's own screen additions (pause menu, tags, hints) ask of the
// screens the rules switch: which one is up, the player's 3D view, and pinning
// a UI object to a pixel of the screen.

#include "engine/math/Math.h"

namespace Engine {
class Camera;
class SceneObject;
}  // namespace Engine

namespace Fennel::GameScreens {

// The build screen (the rules' start state) or the race screen is up.
bool BuildOrRaceShown();
bool RaceShown();
// The camera of the player's 3D view: the first active one of a PlayerCamera; null when none.
Engine::Camera* PlayerView();
// Whether a projected point (pixels, and its distance in front of the camera) lies in the camera's view.
bool InView(const Engine::Camera& camera, Engine::Vec3 projected);
// Puts `object`'s UI rectangle, by its pivot, on `pixel` ((0, 0) bottom left).
void PinAt(Engine::SceneObject& object, Engine::Vec2 pixel);

}  // namespace Fennel::GameScreens
