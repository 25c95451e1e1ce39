#pragma once
// One frame of the running game, the same with a window and without:
//   scripted input (if any) -> Input::BeginFrame -> pointer events ->
//   EngineLoop::RunFrame, whose render stage draws the cameras and the UI.
// The driver takes over the loop's render hook.

#include "engine/render/OverlayBatch.h"
#include "engine/runtime/EngineLoop.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/detail/UiRenderer.h"

#include <cstdint>

namespace Engine {

class Renderer;
class ScriptedInput;

class FrameDriver {
public:
    explicit FrameDriver(EngineLoop& loop);
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    Renderer* renderer = nullptr;           // null: nothing is drawn (the UI is still laid out)
    bool overlayWithoutRenderer = false;    // headless: the UI batch is built anyway (benches time it)
    const ScriptedInput* script = nullptr;  // fed with FrameIndex() before each frame
    PointerDispatcher pointers;

    void RunFrame(double realDelta);
    void RunFrames(uint64_t frames, double frameDelta = 1.0 / 60.0);
    // Frames run so far by this driver.
    uint64_t FrameIndex() const { return frame_; }
    const OverlayBatch& Overlay() const { return overlay_; }
    EngineLoop& Loop() { return loop_; }

private:
    void Draw();

    EngineLoop& loop_;
    OverlayBatch overlay_;
    UiRenderer ui_;
    uint64_t frame_ = 0;
};

}  // namespace Engine
