#pragma once
// Bullet's memory: every allocation Bullet makes goes to one KeptHeap, set up
// before main, so that pairs, contacts and collision algorithms made and
// dropped during a race reuse kept blocks. Internal to engine/physics.

#include "engine/util/KeptHeap.h"

namespace Engine {

KeptHeap& BulletHeap();

// Room for what a level's first frames make, taken when a world is made.
void ReserveBulletHeap();

}  // namespace Engine
