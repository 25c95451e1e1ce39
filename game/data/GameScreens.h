#pragma once
// What the game's own screen additions (pause menu, tags, hints) ask of the
// screens the rules switch: which one is up, the player's 3D view, and pinning
// a UI object to a pixel of the screen.

#include "engine/math/Math.h"
#include "engine/ui/UiRect.h"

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
// The part of the camera's view the UI leaves open: the view cut to the UI
// rectangle of `area` (the screen above the build panel, say); pixels.
Engine::UiBox OpenView(const Engine::Camera& camera, Engine::SceneObject& area);
// Whether a projected point (pixels, and its distance in front of the camera) lies in that open part.
bool InView(const Engine::Camera& camera, Engine::SceneObject& area, Engine::Vec3 projected);
// Puts `object`'s UI rectangle, by its pivot, on `pixel` ((0, 0) bottom left).
void PinAt(Engine::SceneObject& object, Engine::Vec2 pixel);

}  // namespace Fennel::GameScreens
