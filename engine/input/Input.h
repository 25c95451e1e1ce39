#pragma once
// The input the game reads each frame: touches with phases, the mouse and keys.
//
// Sources (the platform's event pump, a ScriptedInput) push raw events at any
// time; BeginFrame, called once at the start of every frame, turns the events
// queued since the previous frame into this frame's state. A touch or a key
// that goes down and up between two frames is seen down in one frame and up in
// the next, so no press is ever lost.
//
// The mouse acts as the first finger: while its left button is held it also
// appears among the touches (with the lowest free finger id, 0 when no other
// finger is down).

#include "engine/input/Key.h"
#include "engine/input/Touch.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace Engine {

enum class MouseButton : int32_t { Left = 0, Right = 1, Middle = 2 };

class Input {
public:
    // ---- this frame's state ----
    static int TouchCount();
    // Touches in the order they began. Throws std::out_of_range past the count.
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& Touches();
    // The touch with this finger id, or null.
    static const Touch* FindTouch(int32_t fingerId);

    static Vec2 MousePosition();                         // screen pixels, bottom-left origin
    static bool GetMouseButton(MouseButton button);      // held
    static bool GetMouseButtonDown(MouseButton button);  // went down this frame
    static bool GetMouseButtonUp(MouseButton button);    // went up this frame

    static bool GetKey(Key key);      // held
    static bool GetKeyDown(Key key);  // went down this frame
    static bool GetKeyUp(Key key);    // went up this frame

    // ---- sources ----
    // `source` identifies one finger of one device for as long as it is down;
    // the finger id the game sees is allocated here.
    static void PushTouchDown(int64_t source, Vec2 position);
    static void PushTouchMove(int64_t source, Vec2 position);
    static void PushTouchUp(int64_t source, Vec2 position);
    static void PushTouchCancel(int64_t source);
    static void PushMouseMove(Vec2 position);
    static void PushMouseButton(MouseButton button, bool down, Vec2 position);
    static void PushKey(Key key, bool down);

    // Applies the queued events: the next frame's state.
    static void BeginFrame();
    // Forgets all state and queued events (tests, scene restarts).
    static void Reset();
};

}  // namespace Engine
