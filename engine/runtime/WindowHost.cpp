#include "engine/runtime/WindowHost.h"

#include "engine/log/Log.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/detail/EventPump.h"
#include "engine/render/Screen.h"
#include "engine/runtime/EngineLoop.h"
#include "engine/runtime/FrameDriver.h"
#include "engine/time/FrameRate.h"

#include <SDL2/SDL.h>

#include <stdexcept>

namespace Engine {
namespace {

double Seconds(uint64_t from, uint64_t to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

WindowHost::WindowHost(const WindowOptions& options)
    : window_(options), created_(SDL_GetPerformanceCounter()) {
    Vec2i d = window_.DrawableSize();
    Screen::SetSize(d.x, d.y);
    renderer_ = std::make_unique<GlRenderer>();
    renderer_->SetMultisamples(options.multisamples);
}

WindowHost::~WindowHost() = default;

void WindowHost::Pace(uint64_t frameStart) {
    int fps = FrameRate::Target();
    if (fps <= 0) return;
    double budget = 1.0 / fps;
    double spent = Seconds(frameStart, SDL_GetPerformanceCounter());
    if (spent < budget) {
        // Sleep most of the rest, then spin the last millisecond for an even pace.
        double rest = budget - spent;
        if (rest > 0.002) SDL_Delay(static_cast<Uint32>((rest - 0.001) * 1000.0));
        while (Seconds(frameStart, SDL_GetPerformanceCounter()) < budget) {
        }
    }
}

bool WindowHost::Run(FrameDriver& driver, const RunOptions& options) {
    driver.renderer = renderer_.get();
    bool ok = true;
    uint64_t last = SDL_GetPerformanceCounter();
    for (uint64_t frame = 0; options.frames == 0 || frame < options.frames;) {
        EventPump::Pump(window_);
        if (AppLifecycle::QuitRequested()) break;
        if (AppLifecycle::Paused()) {
            EventPump::Wait(window_, 100);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        window_.SetVSyncCount(FrameRate::VSyncCount());
        Vec2i d = window_.DrawableSize();
        Screen::SetSize(d.x, d.y);
        uint64_t start = SDL_GetPerformanceCounter();
        double delta = options.fixedDelta > 0.0 ? options.fixedDelta : Seconds(last, start);
        last = start;
        driver.RunFrame(delta);
        ++frame;
        if (frame == options.frames && !options.screenshotPath.empty()) {
            if (!SavePng(options.screenshotPath, renderer_->ReadPixels())) {
                Log::Error("cannot write the screenshot '" + options.screenshotPath + "'");
                ok = false;
            }
        }
        window_.Present();
        if (firstFrame_ == 0.0) firstFrame_ = Seconds(created_, SDL_GetPerformanceCounter());
        Pace(start);
    }
    return ok;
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
