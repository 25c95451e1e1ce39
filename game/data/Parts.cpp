/*
 * Turns a part by Speed times the frame's time, so the spin rate does not depend on the frame
 * rate.
 */
#include "game/data/Parts.h"

#include "engine/time/Time.h"

namespace Fennel {

void Rotating::Update() {
    float angle = Speed * Engine::Time::Delta();
    Engine::Transform& t = GetTransform();
    if (x) t.RotateLocal(Engine::Axis::Right, angle);
    if (y) t.RotateLocal(Engine::Axis::Up, angle);
    if (z) t.RotateLocal(Engine::Axis::Forward, angle);
}

}  // namespace Fennel
