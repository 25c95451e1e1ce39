#pragma once
// The game's window with its OpenGL ES 3.0 context, current on this thread for
// the window's life. The video system is started with the first window and
// kept until the process ends: the GL driver cannot be unloaded and loaded again
// cleanly. SDL_VIDEODRIVER=offscreen (or `offscreen` below, for the first
// window) renders without any display.

#include "engine/math/Math.h"

#include <memory>
#include <string>
#include <utility>

namespace Engine {

struct WindowOptions {
    int width = 720;    // pixels; portrait by default
    int height = 1280;  // pixels
    std::string title = "Fennel";
    bool resizable = true;
    bool hidden = false;     // no window on the desktop (screenshots, benchmarks)
    bool offscreen = false;  // no display at all, when the video system is not up yet
    int multisamples = 4;    // antialiasing samples per pixel, 0 for none

    // A fixed-size picture with no display (tests and benchmarks of drawing).
    static WindowOptions Offscreen(int width, int height) {
        WindowOptions o;
        o.width = width;
        o.height = height;
        o.hidden = true;
        o.offscreen = true;
        o.resizable = false;
        return o;
    }
};

class Window {
public:
    // Throws std::runtime_error with the platform's reason when no window or
    // GL ES 3 context can be had.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size of the GL drawable in pixels (differs from the window size on high-DPI screens).
    Vec2i DrawableSize() const;
    // Size in the units of mouse events.
    Vec2i WindowSize() const;
    void SetVSyncCount(int count);
    int VSyncCount() const { return vsync_; }
    // Frames per second of the display the window is on; 60 when it does not say.
    int RefreshRate() const;
    void Present();
    // Asks that the pictures presented from now on stay in the buffer drawn
    // next (or not), so that a frame may draw only what changed; true when the
    // window keeps them.
    bool KeepPicture(bool keep);
    void SetTitle(const std::string& title);
    // Renderer and version of the GL driver ("llvmpipe ...", "OpenGL ES 3.2 Mesa ...").
    std::string DriverName() const;
    // Whether the pictures are drawn by the CPU (Mesa's llvmpipe or softpipe,
    // SwiftShader): each pixel then costs processor time.
    bool SoftwareRenderer() const;
    uint32_t Id() const;
    // The window system lost the window's pixels (uncovered, resized, restored):
    // the next frame must be drawn and presented whatever it shows.
    void NoteExposed() { exposed_ = true; }
    bool TakeExposed() { return std::exchange(exposed_, false); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int vsync_ = -1;
    bool exposed_ = false;
    bool keeping_ = false;
    bool cannotKeep_ = false;
};

}  // namespace Engine
