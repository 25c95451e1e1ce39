#pragma once
// Hands the platform's pending events to the engine: mouse, touch and key
// events to Input (screen pixels, bottom-left origin), size changes to Screen,
// minimise/restore and background/foreground to AppLifecycle, and the close
// button to AppLifecycle::RequestQuit.

namespace Engine {

class Window;

class EventPump {
public:
    // Drains every pending event. Returns the number handled.
    static int Pump(Window& window);
    // Waits up to `milliseconds` for one event (while paused), then drains.
    static int Wait(Window& window, int milliseconds);
};

}  // namespace Engine
