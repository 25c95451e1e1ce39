/*
 * Stores touch and key events stamped with a frame number and replays them into Input. The
 * building methods append to one list and return the script, so calls can be chained. Feed only
 * queues a frame's events, so the driver has to call it before the Input::BeginFrame that should
 * show them. It leaves the list unchanged, so a script can be run again.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/input/Input.h"

#include <algorithm>

namespace Engine {

ScriptedInput& ScriptedInput::Add(Event e) {
    events_.push_back(e);
    return *this;
}

ScriptedInput& ScriptedInput::Press(uint64_t frame, Vec2 p, int finger) {
    return Add({Event::Down, frame, p, finger, Key::Unknown});
}
ScriptedInput& ScriptedInput::Move(uint64_t frame, Vec2 p, int finger) {
    return Add({Event::Move, frame, p, finger, Key::Unknown});
}
ScriptedInput& ScriptedInput::Release(uint64_t frame, Vec2 p, int finger) {
    return Add({Event::Up, frame, p, finger, Key::Unknown});
}
ScriptedInput& ScriptedInput::Cancel(uint64_t frame, int finger) {
    return Add({Event::Cancel, frame, Vec2(0.0f), finger, Key::Unknown});
}
ScriptedInput& ScriptedInput::KeyDown(uint64_t frame, Key key) {
    return Add({Event::KeyPress, frame, Vec2(0.0f), 0, key});
}
ScriptedInput& ScriptedInput::KeyUp(uint64_t frame, Key key) {
    return Add({Event::KeyRelease, frame, Vec2(0.0f), 0, key});
}

ScriptedInput& ScriptedInput::Drag(uint64_t frame, Vec2 from, Vec2 to, uint64_t steps, int finger) {
    Press(frame, from, finger);
    // Four steps from x 0 to 100 at frame 10 move to 25, 50, 75 and 100 in frames 11 to 14, with
    // the release in 15. Zero steps skip the loop, and so the division, and release in frame 11.
    for (uint64_t i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        Move(frame + i, from + (to - from) * t, finger);
    }
    return Release(frame + steps + 1, to, finger);
}

ScriptedInput& ScriptedInput::Tap(uint64_t frame, Vec2 p, int finger) {
    Press(frame, p, finger);
    return Release(frame + 1, p, finger);
}

void ScriptedInput::Feed(uint64_t frame) const {
    // The whole list is scanned, so events may be added out of frame order.
    for (const Event& e : events_) {
        if (e.frame != frame) continue;
        switch (e.kind) {
            case Event::Down:
                Input::PushTouchDown(e.finger, e.position);
                break;
            case Event::Move:
                Input::PushTouchMove(e.finger, e.position);
                break;
            case Event::Up:
                Input::PushTouchUp(e.finger, e.position);
                break;
            case Event::Cancel:
                Input::PushTouchCancel(e.finger);
                break;
            case Event::KeyPress:
                Input::PushKey(e.key, true);
                break;
            case Event::KeyRelease:
                Input::PushKey(e.key, false);
                break;
        }
    }
}

uint64_t ScriptedInput::LastFrame() const {
    // A script with events only in frame 0 gives the same answer as an empty one.
    uint64_t last = 0;
    for (const Event& e : events_)
        last = std::max(last, e.frame);
    return last;
}

}  // namespace Engine
