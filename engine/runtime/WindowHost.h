#pragma once
// Runs the game in a window: each frame pumps the platform's events, runs the
// frame driver (input, pointer events, the engine loop and its drawing) with the
// wall time since the previous frame, presents the picture, then waits for the
// target frame rate if one is set (FrameRate::SetTarget; vertical sync follows
// FrameRate::SetVSyncCount). A screen at rest that gets no input for two
// seconds is drawn 20 times a second until the next input (in the browser too,
// whose frame callbacks in between run nothing). Paused (minimised,
// in the background) it runs no frames and the first frame after resuming does
// not see the pause.

#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class FrameDriver;

struct RunOptions {
    uint64_t frames = 0;         // stop after this many frames; 0 runs until quit
    double fixedDelta = 0.0;     // seconds per frame; 0 uses the measured wall time
    std::string screenshotPath;  // the last frame is written here as a PNG
};

class WindowHost {
public:
    // Opens the window and the renderer; Screen takes the drawable size.
    explicit WindowHost(const WindowOptions& options);
    ~WindowHost();

    Window& GetWindow() { return window_; }
    GlRenderer& GetRenderer() { return *renderer_; }

    // Runs frames until the options say stop or a quit is requested. The driver
    // draws with this host's renderer. Returns false when the screenshot could
    // not be written (logged with the path). In the browser (RunsInBrowser) it
    // returns at once and the page's frame callback runs the frames from then
    // on: the caller must then keep the host and the driver for the page's life.
    bool Run(FrameDriver& driver, const RunOptions& options);
    static constexpr bool RunsInBrowser() {
#ifdef __EMSCRIPTEN__
        return true;
#else
        return false;
#endif
    }
    // Seconds from the host's creation to the first presented frame (0 before it).
    double FirstFrameSeconds() const {
        return firstFrame_;
    }

private:
    enum class Next { Go, Stop };
    // One turn of the loop: events, then a frame unless paused. Returns Stop when
    // the run is over.
    Next Turn(FrameDriver& driver, const RunOptions& options);
    double FrameBudget() const;
    // Whether the frame begun at `frameStart` is on a screen at rest that nobody touches.
    bool Idle(uint64_t frameStart) const;
    void Pace(uint64_t frameStart);
    void Present();

    Window window_;
    std::unique_ptr<GlRenderer> renderer_;
    uint64_t created_;
    uint64_t lastEvent_;  // counter when the platform last sent an event
    double firstFrame_ = 0.0;
    uint64_t last_ = 0;   // counter at the previous frame's start
    uint64_t frame_ = 0;  // frames run
    bool ok_ = true;
    // Whether the last picture presented stayed in the buffer drawn next. Asked
    // for only after a frame drawn in part, as on a screen at rest: a race's
    // whole frames are presented as they were before.
    bool keptPicture_ = false;
    bool software_ = false;  // the window is drawn by a software renderer
};

// Runs `frames` frames of `loop`'s scene in a hidden window (offscreen when no
// display has been opened yet) of the given size with a fixed frame step, and
// writes the last one to `path`. The application's screenshot mode and the
// rendering tests use it. Returns false (and says why in `error`) on failure.
struct CaptureOptions {
    int width = 720;    // pixels
    int height = 1280;  // pixels
    uint64_t frames = 1;
    double frameDelta = 1.0 / 60.0;  // seconds
    int multisamples = 4;
    std::string path;
};
class EngineLoop;
[[nodiscard]] bool CaptureFrames(EngineLoop& loop, const CaptureOptions& options,
                                 std::string* error = nullptr);

}  // namespace Engine
