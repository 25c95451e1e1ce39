#include "engine/platform/Window.h"

#include "engine/sdl/SdlLibrary.h"
#include "engine/time/FrameRate.h"

#include <GLES3/gl3.h>
#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#endif

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {

// Starts SDL's video system, or says why there is no display to open a window on.
void InitVideo(const SdlLibrary& sdl, bool offscreen) {
    if (sdl.InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("cannot start the video system: ") + sdl.GetError());
    }
    // With no display SDL falls back to drawing nowhere: a window nobody sees,
    // running until killed. Asked for a window, say so instead (unless the driver
    // was chosen on purpose through SDL_VIDEODRIVER).
    const char* driver = sdl.GetCurrentVideoDriver();
    const std::string chosen = driver ? driver : "";
    if (!offscreen && std::getenv("SDL_VIDEODRIVER") == nullptr &&
        (chosen == "offscreen" || chosen == "dummy")) {
        sdl.QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(
            "there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set, "
            "or no display server answers)");
    }
}

// Loads the GL library for an ES context; false when it cannot be loaded.
bool LoadGl(const SdlLibrary& sdl) {
    // The library is chosen for the profile asked for when it loads: asking for
    // ES first makes SDL take EGL where the X server's GLX has no ES profile (Xvfb).
    sdl.GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    return sdl.GL_LoadLibrary(nullptr) == 0;
}

// Starts the video system and loads the GL library once per process; see Window.h.
void StartVideo(bool offscreen) {
    static bool started = false;
    if (started) return;
    std::string error;
    const SdlLibrary* library = LoadSdl(error);
    if (library == nullptr) throw std::runtime_error("cannot start the video system: " + error);
    const SdlLibrary& sdl = *library;
    if (offscreen && std::getenv("SDL_VIDEODRIVER") == nullptr)
        sdl.SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touches and the mouse arrive separately; the input layer makes the mouse the first finger.
    sdl.SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    sdl.SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    sdl.SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // On X11, EGL from the start. Otherwise SDL loads GLX and starts the driver
    // there, finds no ES profile (Xvfb has none), and starts it again through
    // EGL: 30-40 ms of a start with Mesa. An X server without EGL still gets
    // SDL's own choice, and SDL_VIDEO_X11_FORCE_EGL decides when it is set.
    const bool eglFirst = std::getenv("SDL_VIDEO_X11_FORCE_EGL") == nullptr;
    if (eglFirst) sdl.SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    InitVideo(sdl, offscreen);
    bool loaded = LoadGl(sdl);
    if (!loaded && eglFirst) {
        sdl.QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        sdl.SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        InitVideo(sdl, offscreen);
        loaded = LoadGl(sdl);
    }
    if (!loaded) throw std::runtime_error(std::string("cannot load the GL library: ") + sdl.GetError());
    started = true;
}

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

Window::Window(const WindowOptions& o) : impl_(std::make_unique<Impl>()) {
    StartVideo(o.offscreen);
    const SdlLibrary& sdl = Sdl();
    sdl.GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    sdl.GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    sdl.GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    sdl.GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    sdl.GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    sdl.GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    sdl.GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    sdl.GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No samples in the window itself: the renderer antialiases in a target of
    // its own. A multisampled window is slower to make and to fill at first.
    sdl.GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    sdl.GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    impl_->window = sdl.CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                     o.height, flags);
    if (impl_->window == nullptr)
        throw std::runtime_error(std::string("cannot open a window: ") + sdl.GetError());
    impl_->context = sdl.GL_CreateContext(impl_->window);
    if (impl_->context == nullptr) {
        std::string why = sdl.GetError();
        sdl.DestroyWindow(impl_->window);
        throw std::runtime_error("cannot create an OpenGL ES 3.0 context: " + why);
    }
    sdl.GL_MakeCurrent(impl_->window, impl_->context);
#ifndef __EMSCRIPTEN__
    // In the browser the swap interval paces the page's frame loop, which the
    // window host starts later and which sets it then.
    SetVSyncCount(FrameRate::VSyncCount());
#endif
}

Window::~Window() {
    Sdl().GL_MakeCurrent(impl_->window, nullptr);
    Sdl().GL_DeleteContext(impl_->context);
    Sdl().DestroyWindow(impl_->window);
}

Vec2i Window::DrawableSize() const {
    int w = 0, h = 0;
    Sdl().GL_GetDrawableSize(impl_->window, &w, &h);
    return Vec2i(w, h);
}

Vec2i Window::WindowSize() const {
    int w = 0, h = 0;
    Sdl().GetWindowSize(impl_->window, &w, &h);
    return Vec2i(w, h);
}

void Window::SetVSyncCount(int count) {
    if (count == vsync_) return;
    vsync_ = count;
    if (Sdl().GL_SetSwapInterval(count) != 0 && count > 1) Sdl().GL_SetSwapInterval(1);
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    if (Sdl().GetWindowDisplayMode(impl_->window, &mode) == 0 && mode.refresh_rate > 0)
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
    Sdl().GL_SwapWindow(impl_->window);
}
void Window::SetTitle(const std::string& title) {
    Sdl().SetWindowTitle(impl_->window, title.c_str());
}
uint32_t Window::Id() const {
    return Sdl().GetWindowID(impl_->window);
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
