#include "engine/runtime/WindowHost.h"

#include "engine/log/Log.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/detail/EventPump.h"
#include "engine/render/Screen.h"
#include "engine/runtime/EngineLoop.h"
#include "engine/runtime/FrameDriver.h"
#include "engine/time/FrameRate.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Tells the page that the first picture is up (it hides its loading bar).
EM_JS(void, FennelFirstFrame, (double seconds), {
    if (Module.onFirstFrame) Module.onFirstFrame(seconds);
});
// The page's safe-area insets (notch, rounded corners, home bar) in drawable
// pixels: top, right, bottom, left.
EM_JS(void, FennelSafeInsets, (int* out), {
    const s = Module.safeInsets || [ 0, 0, 0, 0 ];
    for (let i = 0; i < 4; i++)
        HEAP32[(out >> 2) + i] = s[i];
});
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace Engine {
namespace {

constexpr double kSpin = 0.0002;  // seconds of a paced frame waited awake
// A screen nobody has touched for a while, whose picture stands still or
// changes only in a small part (a wheel turning on the build screen), is drawn
// at most this often; the next input ends the wait at once.
constexpr double kIdleAfter = 2.0;  // seconds without an event
constexpr int kIdleRate = 20;       // frames a second
#ifdef __EMSCRIPTEN__
constexpr double kEarlyCall = 0.004;  // seconds a browser's frame callback may come early
#endif

// Nanoseconds of the monotonic clock.
uint64_t Now() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

double Seconds(uint64_t from, uint64_t to) {
    return static_cast<double>(to - from) * 1e-9;
}

}  // namespace

WindowHost::WindowHost(const WindowOptions& options)
    : window_(options), created_(Now()), lastEvent_(created_) {
    Vec2i d = window_.DrawableSize();
    Screen::SetSize(d.x, d.y);
    renderer_ = std::make_unique<GlRenderer>();
    renderer_->SetMultisamples(options.multisamples);
    software_ = window_.SoftwareRenderer();
    renderer_->waitForShadowMap = window_.DriverName().find("llvmpipe") != std::string::npos;
}

WindowHost::~WindowHost() = default;

// Seconds a frame should last at least; 0 for as fast as it goes.
double WindowHost::FrameBudget() const {
    int fps = FrameRate::Target();
    if (fps <= 0) {
        // As fast as the display allows. With vertical sync on, a real display
        // has made the frame last a refresh already; one that does not wait (a
        // virtual display, some drivers) would otherwise be drawn to as fast as
        // the cores go, idle screens included.
        if (window_.VSyncCount() <= 0) return 0.0;
        fps = window_.RefreshRate() / window_.VSyncCount();
        if (fps <= 0) return 0.0;
    }
    return 1.0 / fps;
}

bool WindowHost::Idle(uint64_t frameStart) const {
    const RenderStats& drawn = renderer_->LastFrame();
    const int64_t screen = int64_t(Screen::Width()) * Screen::Height();
    return frameStart > lastEvent_ && Seconds(lastEvent_, frameStart) >= kIdleAfter &&
           (drawn.unchanged || drawn.redrawnPixels * 4 <= screen);
}

void WindowHost::Pace(uint64_t frameStart) {
    const bool idle = Idle(frameStart);
    const double budget = idle ? std::max(FrameBudget(), 1.0 / kIdleRate) : FrameBudget();
    const double spent = Seconds(frameStart, Now());
    if (spent >= budget) return;
    if (idle) {
        const auto ms = static_cast<int>(std::ceil((budget - spent) * 1000.0));
        if (EventPump::Wait(window_, ms) > 0) lastEvent_ = Now();
        return;
    }
    // Sleep to a fifth of a millisecond before the end (a timed sleep wakes
    // within about a tenth), then spin to it for an even pace. SDL_Delay's
    // whole milliseconds left one or two to spin.
    const double rest = budget - spent - kSpin;
    if (rest > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
    while (Seconds(frameStart, Now()) < budget) {
    }
}

// Drawn by the processor, a picture that changes a little costs only what
// changed once the window keeps it; a graphics card draws it whole about as fast.
void WindowHost::Present() {
    const RenderStats& drawn = renderer_->LastFrame();
    const bool part = drawn.redrawnPixels < int64_t(Screen::Width()) * Screen::Height();
    keptPicture_ = window_.KeepPicture(part && software_);
    window_.Present();
}

WindowHost::Next WindowHost::Turn(FrameDriver& driver, const RunOptions& options) {
    if (options.frames != 0 && frame_ >= options.frames) return Next::Stop;
    const unsigned pauses = AppLifecycle::Pauses();
    if (EventPump::Pump(window_) > 0) lastEvent_ = Now();
    if (AppLifecycle::QuitRequested()) return Next::Stop;
    // A hidden page gets no frames at all; its pause and resume may arrive
    // together, and the time away is not the next frame's.
    if (AppLifecycle::Pauses() != pauses) last_ = Now();
    if (AppLifecycle::Paused()) {
#ifndef __EMSCRIPTEN__
        EventPump::Wait(window_, 100);  // the browser calls again on its next frame
#endif
        last_ = Now();
        return Next::Go;
    }
#ifdef __EMSCRIPTEN__
    // The browser calls at its display's rate. At rest, a call before the idle
    // rate's next frame is due runs nothing, and the page keeps showing the
    // last picture. (A callback may come a little early.)
    if (options.fixedDelta <= 0.0 && Idle(Now()) && Seconds(last_, Now()) < 1.0 / kIdleRate - kEarlyCall)
        return Next::Go;
#endif
    window_.SetVSyncCount(FrameRate::VSyncCount());
    Vec2i d = window_.DrawableSize();
    Screen::SetSize(d.x, d.y);
#ifdef __EMSCRIPTEN__
    int inset[4];
    FennelSafeInsets(inset);
    Screen::SetSafeArea(Vec4(inset[3], inset[2], d.x - inset[1] - inset[3], d.y - inset[0] - inset[2]));
#endif
    uint64_t start = Now();
    double delta = options.fixedDelta > 0.0 ? options.fixedDelta : Seconds(last_, start);
    last_ = start;
    // Real-time play leaves an unchanged picture on the screen undrawn; runs
    // with a fixed step (pictures, tests) draw every frame.
    renderer_->skipUnchanged = options.fixedDelta <= 0.0 && options.screenshotPath.empty();
    if (window_.TakeExposed()) renderer_->Invalidate();
    renderer_->keepsPicture = keptPicture_;
    driver.RunFrame(delta);
    ++frame_;
    if (frame_ == options.frames && !options.screenshotPath.empty()) {
        if (!SavePng(options.screenshotPath, renderer_->ReadPixels())) {
            Log::Error("cannot write the screenshot '" + options.screenshotPath + "'");
            ok_ = false;
        }
    }
    if (!renderer_->LastFrame().unchanged) Present();
    if (firstFrame_ == 0.0) {
        firstFrame_ = Seconds(created_, Now());
#ifdef __EMSCRIPTEN__
        FennelFirstFrame(firstFrame_);
#endif
    }
#ifndef __EMSCRIPTEN__
    // The browser paces its frame callback itself; runs with a fixed frame step
    // (pictures, tests) go as fast as they can.
    if (options.fixedDelta <= 0.0) Pace(start);
#endif
    return Next::Go;
}

#ifdef __EMSCRIPTEN__
namespace {

struct BrowserLoop {
    WindowHost* host;
    FrameDriver* driver;
    RunOptions options;
};

}  // namespace
#endif

bool WindowHost::Run(FrameDriver& driver, const RunOptions& options) {
    driver.renderer = renderer_.get();
    ok_ = true;
    frame_ = 0;
    last_ = Now();
#ifdef __EMSCRIPTEN__
    // Kept for the page's life: the browser calls it once per displayed frame.
    static BrowserLoop loop;
    loop = {this, &driver, options};
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto* l = static_cast<BrowserLoop*>(arg);
            try {
                if (l->host->Turn(*l->driver, l->options) == Next::Stop) emscripten_cancel_main_loop();
            } catch (const std::exception& e) {
                // Nothing above the page's callback could catch it: say what stopped the game.
                Log::Error(std::string("the game stopped: ") + e.what());
                emscripten_cancel_main_loop();
            }
        },
        &loop, 0, false);
    return true;
#else
    while (Turn(driver, options) == Next::Go) {
    }
    return ok_;
#endif
}

bool CaptureFrames(EngineLoop& loop, const CaptureOptions& o, std::string* error) {
    try {
        WindowOptions w;
        w.width = o.width;
        w.height = o.height;
        w.hidden = true;
        w.offscreen = true;
        w.resizable = false;
        w.multisamples = o.multisamples;
        WindowHost host(w);
        host.GetRenderer().antialiasFirstFrame = true;  // a picture may be of the first frame
        FrameDriver driver(loop);
        RunOptions run;
        run.frames = o.frames;
        run.fixedDelta = o.frameDelta;
        run.screenshotPath = o.path;
        bool ok = host.Run(driver, run);
        loop.render = nullptr;
        if (!ok && error) *error = "cannot write '" + o.path + "'";
        return ok;
    } catch (const std::exception& e) {
        loop.render = nullptr;
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace Engine
