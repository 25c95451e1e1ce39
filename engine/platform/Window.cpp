#include "engine/platform/Window.h"

#include "engine/time/FrameRate.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#endif

#include <stdexcept>
#include <string>

namespace Engine {
namespace {

// Starts the video system and loads the GL library once per process; see Window.h.
void StartVideo(bool offscreen) {
    static bool started = false;
    if (started) return;
    if (offscreen && SDL_getenv("SDL_VIDEODRIVER") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touches and the mouse arrive separately; the input layer makes the mouse the first finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    }
    // With no display SDL falls back to drawing nowhere: a window nobody sees,
    // running until killed. Asked for a window, say so instead (unless the driver
    // was chosen on purpose through SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string chosen = driver ? driver : "";
    if (!offscreen && SDL_getenv("SDL_VIDEODRIVER") == nullptr &&
        (chosen == "offscreen" || chosen == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(
            "there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set, "
            "or no display server answers)");
    }
    // The library is chosen for the profile asked for when it loads: asking for
    // ES first makes SDL take EGL where the X server's GLX has no ES profile (Xvfb).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        throw std::runtime_error(std::string("cannot load the GL library: ") + SDL_GetError());
    }
    started = true;
}

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

Window::Window(const WindowOptions& o) : impl_(std::make_unique<Impl>()) {
    StartVideo(o.offscreen);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No samples in the window itself: the renderer antialiases in a target of
    // its own. A multisampled window is slower to make and to fill at first.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    impl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                     o.height, flags);
    if (impl_->window == nullptr)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (impl_->context == nullptr) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(impl_->window);
        throw std::runtime_error("cannot create an OpenGL ES 3.0 context: " + why);
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
#ifndef __EMSCRIPTEN__
    // In the browser the swap interval paces the page's frame loop, which the
    // window host starts later and which sets it then.
    SetVSyncCount(FrameRate::VSyncCount());
#endif
}

Window::~Window() {
    SDL_GL_MakeCurrent(impl_->window, nullptr);
    SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
}

Vec2i Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return Vec2i(w, h);
}

Vec2i Window::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return Vec2i(w, h);
}

void Window::SetVSyncCount(int count) {
    if (count == vsync_) return;
    vsync_ = count;
    if (SDL_GL_SetSwapInterval(count) != 0 && count > 1) SDL_GL_SetSwapInterval(1);
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(impl_->window, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

bool Window::KeepPicture(bool keep) {
    if (keep == keeping_ || (keep && cannotKeep_)) return keeping_;
#ifdef __EMSCRIPTEN__
    cannotKeep_ = true;  // the page's canvas is cleared after each frame it shows
#else
    // Only a context SDL made through EGL; with GLX, EGL has no current display.
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint behaviour = 0;
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE ||
        eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR,
                         keep ? EGL_BUFFER_PRESERVED : EGL_BUFFER_DESTROYED) != EGL_TRUE ||
        eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) != EGL_TRUE) {
        eglGetError();  // a config without it: not an error of the game's
        cannotKeep_ = true;
        keeping_ = false;
        return false;
    }
    keeping_ = behaviour == EGL_BUFFER_PRESERVED;
#endif
    return keeping_;
}

void Window::Present() {
    SDL_GL_SwapWindow(impl_->window);
}
void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(impl_->window, title.c_str());
}
uint32_t Window::Id() const {
    return SDL_GetWindowID(impl_->window);
}

bool Window::SoftwareRenderer() const {
    const std::string name = DriverName();
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"}) {
        if (name.find(software) != std::string::npos) return true;
    }
    return false;
}

std::string Window::DriverName() const {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_RENDERER) + " | " + text(GL_VERSION);
}

}  // namespace Engine
