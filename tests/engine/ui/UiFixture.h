/*
 * Gives UI tests a portrait screen of 720x1280, canvases and images built in code, and a driver
 * that steps whole frames over the loop of the base fixture. With the default reference width a
 * canvas unit is one pixel, so tests can state positions in either until they change the screen.
 * The screen size is global, which is why the destructor resets it. The script member is not
 * connected here: a test sets driver.script to it before running frames.
 */
#pragma once
// A scene with a headless frame driver (no renderer) and helpers to build UI.

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/runtime/FrameDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "tests/support/SceneFixture.h"

#include <string>

namespace Fennel::Test {

class UiFixture : public SceneFixture {
protected:
    UiFixture() { Engine::Screen::SetSize(720, 1280); }
    ~UiFixture() override { Engine::Screen::Reset(); }

    Engine::Canvas& MakeCanvas(const std::string& name, int order = 0, float referenceWidth = 720.0f) {
        Engine::SceneObject& o = Make(name);
        auto& scaler = o.AddComponent<Engine::CanvasScaler>();
        // Keeps the reference at 9:16: 720 wide gives 1280 high, the fixture's screen, and so a
        // scale of 1.
        scaler.referenceResolution = Engine::Vec2(referenceWidth, referenceWidth * 16.0f / 9.0f);
        auto& canvas = o.AddComponent<Engine::Canvas>();
        canvas.sortingOrder = order;
        return canvas;
    }
    // An image of `size` canvas units centred at `position` (from the parent's centre).
    Engine::UiImage& MakeImage(const std::string& name, Engine::SceneObject& parent, Engine::Vec2 position,
                               Engine::Vec2 size) {
        Engine::SceneObject& o = Make(name, &parent.GetTransform());
        auto& rect = o.AddComponent<Engine::UiRect>();
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        return o.AddComponent<Engine::UiImage>();
    }
    void Run(uint64_t frames) { driver.RunFrames(frames); }

    Engine::FrameDriver driver{loop};
    Engine::ScriptedInput script;
};

// Records the pointer callbacks of its object.
class PointerProbe : public Engine::Component {
public:
    PointerProbe(CallLog& log, std::string id) : log_(log), id_(std::move(id)) {}
    void OnPointerDown(const Engine::PointerEvent& e) override { Add("down", e); }
    void OnBeginDrag(const Engine::PointerEvent& e) override { Add("begin", e); }
    void OnDrag(const Engine::PointerEvent& e) override { Add("drag", e); }
    void OnEndDrag(const Engine::PointerEvent& e) override { Add("end", e); }
    void OnPointerUp(const Engine::PointerEvent& e) override { Add("up", e); }
    void OnPointerClick(const Engine::PointerEvent& e) override { Add("click", e); }
    Engine::PointerEvent last;

private:
    // Logs the id and the callback's name, so a press on a probe with id "a" gives a.down, and
    // keeps a copy of the event; last is therefore the latest event of whatever kind.
    void Add(const char* what, const Engine::PointerEvent& e) {
        log_.Add(id_ + "." + what);
        last = e;
    }
    // Held by reference: the log must outlive the probe.
    CallLog& log_;
    std::string id_;
};

}  // namespace Fennel::Test
