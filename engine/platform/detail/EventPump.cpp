/*
 * SDL events are taken off the queue one at a time and translated by Handle into calls on Input,
 * Screen, AppLifecycle or the window. Mouse positions start in window units and finger positions
 * as fractions, but both reach Input as pixels with y pointing up. Events are handled in queue
 * order, so a finger event after a size change is scaled by the new screen size.
 */
#include "engine/platform/detail/EventPump.h"

#include "engine/input/Input.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Window.h"
#include "engine/render/Screen.h"
#include "engine/sdl/SdlLibrary.h"

namespace Engine {
namespace {

// The three ranges need the letters, digits and function keys of Key to be consecutive, as SDL's
// codes are: SDLK_c becomes Key::A + 2. Keys without a match become Key::Unknown and are still
// passed on.
Key MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        default:
            return Key::Unknown;
    }
}

// Window coordinates (top-left origin, window units) to screen pixels (bottom-left).
Vec2 ToScreen(const Window& window, int x, int y) {
    Vec2i drawable = window.DrawableSize();
    Vec2i size = window.WindowSize();
    // On a 400x800 window with an 800x1600 drawable both scales are 2, so (10, 20) becomes (20,
    // 1599 - 40) = (20, 1559). A window size of zero gives scale 1 instead of a division by zero.
    float sx = size.x > 0 ? static_cast<float>(drawable.x) / static_cast<float>(size.x) : 1.0f;
    float sy = size.y > 0 ? static_cast<float>(drawable.y) / static_cast<float>(size.y) : 1.0f;
    return Vec2(static_cast<float>(x) * sx, static_cast<float>(drawable.y - 1) - static_cast<float>(y) * sy);
}

// SDL reports fingers as fractions of the window with y pointing down. On a 720x1280 screen (0.25,
// 0.25) becomes (180, 960).
Vec2 FingerToScreen(const SDL_TouchFingerEvent& f) {
    auto w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    return Vec2(f.x * w, (1.0f - f.y) * h);
}

void Handle(Window& window, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            AppLifecycle::RequestQuit();
            break;
        // Both background events may arrive for one switch; the second changes nothing, since
        // SetPaused ignores a repeated state.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            AppLifecycle::SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            AppLifecycle::SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != window.Id()) break;
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) AppLifecycle::SetPaused(true);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) AppLifecycle::SetPaused(false);
#ifdef __EMSCRIPTEN__
            // The page hidden (another tab, the phone's home screen) is the background.
            if (e.window.event == SDL_WINDOWEVENT_HIDDEN) AppLifecycle::SetPaused(true);
            if (e.window.event == SDL_WINDOWEVENT_SHOWN) AppLifecycle::SetPaused(false);
#endif
            // These checks are separate from the pause checks above, because a restore must both
            // resume the application and have the window's picture drawn again.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
                window.NoteExposed();
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The drawable is asked for its size because the event carries window units, which
                // differ from pixels on high-DPI screens.
                Vec2i d = window.DrawableSize();
                Screen::SetSize(d.x, d.y);
            }
            break;
        case SDL_MOUSEMOTION:
            // Mouse events that SDL makes up from touches are dropped here and below, since the
            // finger events already report the same touch.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::PushMouseMove(ToScreen(window, e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            MouseButton b = e.button.button == SDL_BUTTON_LEFT    ? MouseButton::Left
                            : e.button.button == SDL_BUTTON_RIGHT ? MouseButton::Right
                                                                  : MouseButton::Middle;
            Input::PushMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                                   ToScreen(window, e.button.x, e.button.y));
            break;
        }
        case SDL_FINGERDOWN:
            Input::PushTouchDown(e.tfinger.fingerId, FingerToScreen(e.tfinger));
            break;
        case SDL_FINGERMOTION:
            Input::PushTouchMove(e.tfinger.fingerId, FingerToScreen(e.tfinger));
            break;
        case SDL_FINGERUP:
            Input::PushTouchUp(e.tfinger.fingerId, FingerToScreen(e.tfinger));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key sends further key-down events marked as repeats; only the first press and
            // the release reach Input.
            if (e.key.repeat == 0) Input::PushKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        default:
            break;
    }
}

}  // namespace

int EventPump::Pump(Window& window) {
    int n = 0;
    SDL_Event e;
    while (Sdl().PollEvent(&e)) {
        Handle(window, e);
        ++n;
    }
    return n;
}

int EventPump::Wait(Window& window, int milliseconds) {
    SDL_Event e;
    // Nothing arrived in time, so no event was handled.
    if (!Sdl().WaitEventTimeout(&e, milliseconds)) return 0;
    Handle(window, e);
    // The awaited event was already taken off the queue, so it is handled first and counted apart:
    // with three pending, the result is 1 + 2.
    return 1 + Pump(window);
}

}  // namespace Engine
