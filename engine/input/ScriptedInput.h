#pragma once
// Input for headless runs and tests: presses, moves, releases and keys at given
// frames, fed into Input exactly like the platform's events. Frame numbers count
// the frames of the driver that feeds the script (0 is the first frame it runs).

#include "engine/input/Key.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace Engine {

class ScriptedInput {
public:
    ScriptedInput& Press(uint64_t frame, Vec2 position, int finger = 0);
    ScriptedInput& Move(uint64_t frame, Vec2 position, int finger = 0);
    ScriptedInput& Release(uint64_t frame, Vec2 position, int finger = 0);
    ScriptedInput& Cancel(uint64_t frame, int finger = 0);
    // Press at `frame`, then one move per frame in `steps` equal steps to `to`,
    // then release at `to` in the frame after the last move.
    ScriptedInput& Drag(uint64_t frame, Vec2 from, Vec2 to, uint64_t steps, int finger = 0);
    // Press at `frame`, release in the next frame, without moving.
    ScriptedInput& Tap(uint64_t frame, Vec2 position, int finger = 0);
    ScriptedInput& KeyDown(uint64_t frame, Key key);
    ScriptedInput& KeyUp(uint64_t frame, Key key);

    // Pushes the events of `frame` into Input, in the order they were added.
    void Feed(uint64_t frame) const;
    // The last frame with an event (0 when empty).
    uint64_t LastFrame() const;
    void Clear() { events_.clear(); }

private:
    struct Event {
        enum Kind { Down, Move, Up, Cancel, KeyPress, KeyRelease } kind;
        uint64_t frame;
        Vec2 position;
        int finger;
        Key key;
    };
    ScriptedInput& Add(Event e);
    std::vector<Event> events_;
};

}  // namespace Engine
